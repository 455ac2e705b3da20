// Formatting of the per-key reports; floats are written by std::to_chars, shortest form.
#include "replay/Report.h"

#include <charconv>

namespace {
// Turns one replayed key into text. MakeReport copies the figure's vertices and their projected
// points into a StepReport, and AppendJson and AppendTable later write that report without going
// back to the figure. Both add to the end of the caller's string, so many steps can gather in one
// buffer.
void AppendInt(std::string& out, long value) {
    // A 64-bit long needs at most 20 characters, sign included, so the conversion cannot run out
    // of room. to_chars writes no terminating null, hence the end pointer.
    char text[24];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    out.append(text, end);
}

std::string FloatText(float value) {
    std::string s;
    AppendFloat(s, value);
    return s;
}

// Right-aligns text: "-1.5" in a width of 14 gets ten spaces before it. Text that is too long is
// added whole, and the test also keeps the unsigned subtraction from wrapping round.
void Pad(std::string& out, const std::string& text, std::size_t width) {
    if (text.size() < width) {
        out.append(width - text.size(), ' ');
    }
    out += text;
}

}  // namespace

StepReport MakeReport(long step, const KeyStep& key, std::optional<Matrix3> applied,
                      const Tetraedr& figure, ScreenPoint origin) {
    StepReport r;
    r.step = step;
    // Only the address is kept, so the KeyStep must outlive the report.
    r.key = &key;
    r.matrix = applied;
    for (int i = 0; i < 4; ++i) {
        r.vertices[i] = figure.vertices[i];
        r.points[i] = Project(figure.vertices[i], origin.x, origin.y);
    }
    return r;
}

void AppendFloat(std::string& out, float value) {
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    out.append(text, end);
}

void AppendJson(std::string& out, const StepReport& r) {
    out += "{\"step\":";
    AppendInt(out, r.step);
    out += ",\"key\":\"";
    out += r.key->name;  // letters, digits, '+' and spaces only
    out += "\",\"code\":";
    AppendInt(out, r.key->code);
    out += ",\"vertices\":[";
    for (int i = 0; i < 4; ++i) {
        // The comma goes before each element but the first, since JSON allows none after the last.
        out += i == 0 ? "[" : ",[";
        AppendFloat(out, r.vertices[i].x);
        out += ',';
        AppendFloat(out, r.vertices[i].y);
        out += ',';
        AppendFloat(out, r.vertices[i].z);
        out += ']';
    }
    out += "],\"points\":[";
    for (int i = 0; i < 4; ++i) {
        out += i == 0 ? "[" : ",[";
        AppendInt(out, r.points[i].x);
        out += ',';
        AppendInt(out, r.points[i].y);
        out += ']';
    }
    out += "]}\n";
}

void AppendTable(std::string& out, const StepReport& r) {
    out += "step ";
    AppendInt(out, r.step);
    out += ": " + r.key->name + " (code ";
    AppendInt(out, r.key->code);
    out += ")\n";
    // A key that transformed nothing gets no matrix rows, and its block starts with the vertex
    // header.
    if (const std::optional<Matrix3>& matrix = r.matrix) {
        for (int row = 0; row < 3; ++row) {
            out += row == 0 ? "  matrix  " : "          ";
            for (int c = 0; c < 3; ++c) {
                Pad(out, FloatText(matrix->m[row][c]), 14);
            }
            out += '\n';
        }
    }
    out += "  vertex               x             y             z    screen X    screen Y\n";
    for (int i = 0; i < 4; ++i) {
        out += "  ";
        AppendInt(out, i);
        out += "     ";
        Pad(out, FloatText(r.vertices[i].x), 14);
        Pad(out, FloatText(r.vertices[i].y), 14);
        Pad(out, FloatText(r.vertices[i].z), 14);
        Pad(out, std::to_string(r.points[i].x), 12);
        Pad(out, std::to_string(r.points[i].y), 12);
        out += '\n';
    }
    out += '\n';
}
