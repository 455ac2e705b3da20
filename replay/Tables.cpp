// Key names hold letters, digits, '+' and spaces only, so no form needs them quoted or escaped.
#include "replay/Tables.h"

namespace {

// Writes step reports as CSV, Markdown or LaTeX, and passes plain text and JSON on to the writers
// in Report.h. TableStart's text comes first, then one AppendStep for each report, in order. CSV
// puts the whole step on one line, while Markdown and LaTeX share EachRow, which walks the matrix
// and the vertices and hands each row's cells to a callback that knows only its own markup.
std::string FloatText(float value) {
    std::string s;
    AppendFloat(s, value);
    return s;
}

// A number in LaTeX: in maths, so a minus is a minus, with an exponent's e upright.
std::string LatexNumber(const std::string& text) {
    // "1e-05" becomes "$1\mathrm{e}-05$". The text must not be empty, as two dollar signs together
    // would open display maths.
    std::string out = "$";
    for (const char c : text) {
        out += c == 'e' ? std::string("\\mathrm{e}") : std::string(1, c);
    }
    return out + "$";
}

// Writes 3 + 9 + 20 = 32 cells, in the same order as TableStart names them; a change to one needs
// the same change in the other.
void AppendCsv(std::string& out, const StepReport& r) {
    // Appended piece by piece: GCC 12 warns falsely of "," + std::to_string(...) at -O3.
    out += std::to_string(r.step);
    out += ',';
    out += r.key->name;
    out += ',';
    out += std::to_string(r.key->code);
    for (int row = 0; row < 3; ++row) {
        for (int c = 0; c < 3; ++c) {
            // The comma is written even without a matrix, so nine empty cells hold the place and
            // the vertices stay under their headings.
            out += ',';
            if (r.matrix) {
                AppendFloat(out, r.matrix->m[row][c]);
            }
        }
    }
    for (int i = 0; i < 4; ++i) {
        for (const float v : {r.vertices[i].x, r.vertices[i].y, r.vertices[i].z}) {
            out += ',';
            AppendFloat(out, v);
        }
        out += ',';
        out += std::to_string(r.points[i].x);
        out += ',';
        out += std::to_string(r.points[i].y);
    }
    out += '\n';
}

// The cells of the step's rows: a label, the matrix's three or a vertex's three coordinates and
// two screen points; row by row, each written out by the caller's form.
template <class Row>
void EachRow(const StepReport& r, Row row) {
    // Matrix rows come first and pass a null point, which tells the callback that there are no
    // screen coordinates; the label stands on the first row only.
    if (const std::optional<Matrix3>& m = r.matrix) {
        for (int i = 0; i < 3; ++i) {
            row(i == 0 ? "matrix" : "", FloatText(m->m[i][0]), FloatText(m->m[i][1]),
                FloatText(m->m[i][2]), nullptr);
        }
    }
    for (int i = 0; i < 4; ++i) {
        // The point's address lies inside the report itself, so a callback can tell by it which
        // vertex the row is for.
        row("vertex " + std::to_string(i), FloatText(r.vertices[i].x), FloatText(r.vertices[i].y),
            FloatText(r.vertices[i].z), &r.points[i]);
    }
}

std::string Title(const StepReport& r) {
    std::string title = "Step ";
    title += std::to_string(r.step);
    title += ": " + r.key->name + " (code ";
    title += std::to_string(r.key->code);
    return title + ")";
}

void AppendMarkdown(std::string& out, const StepReport& r) {
    out += "**" + Title(r) + "**\n\n";
    out += "| | x | y | z | screen X | screen Y |\n";
    out += "|:--|--:|--:|--:|--:|--:|\n";
    EachRow(r, [&](const std::string& label, const std::string& x, const std::string& y,
                   const std::string& z, const ScreenPoint* point) {
        out += "| " + label + " | " + x + " | " + y + " | " + z + " | ";
        // A matrix row gets two blank cells here, to keep all six columns.
        out += point != nullptr
                   ? std::to_string(point->x) + " | " + std::to_string(point->y) + " |\n"
                   : " |  |\n";
    });
    out += '\n';
}

void AppendLatex(std::string& out, const StepReport& r) {
    out += "\\noindent\n\\begin{tabular}{lrrrrr}\n";
    out += "\\multicolumn{6}{l}{" + Title(r) + "} \\\\\n\\hline\n";
    out += " & $x$ & $y$ & $z$ & screen $X$ & screen $Y$ \\\\\n\\hline\n";
    EachRow(r, [&](const std::string& label, const std::string& x, const std::string& y,
                   const std::string& z, const ScreenPoint* point) {
        // Only the first vertex row has this address. Without a matrix no line is added, as the
        // one under the headings already stands right above.
        if (point == &r.points[0] && r.matrix) {  // between the matrix and the vertices
            out += "\\hline\n";
        }
        out += label + " & " + LatexNumber(x) + " & " + LatexNumber(y) + " & " + LatexNumber(z);
        // LaTeX accepts a row with fewer cells than columns, so matrix rows simply end after z.
        if (point != nullptr) {
            out += " & " + LatexNumber(std::to_string(point->x)) + " & " +
                   LatexNumber(std::to_string(point->y));
        }
        out += " \\\\\n";
    });
    out += "\\hline\n\\end{tabular}\n\\medskip\n\n";
}

}  // namespace

std::string TableStart(TableFormat format) {
    if (format != TableFormat::Csv) {
        return "";
    }
    std::string header = "step,key,code";
    // Matrix headings count from 1, row before column: m11, m12, m13, m21 up to m33. The vertex
    // headings below count from 0, as the row labels do: x0 to "screen Y3".
    for (int row = 1; row <= 3; ++row) {
        for (int c = 1; c <= 3; ++c) {
            header += ",m";
            header += std::to_string(row);
            header += std::to_string(c);
        }
    }
    for (int i = 0; i < 4; ++i) {
        const std::string n = std::to_string(i);
        for (const char* column : {",x", ",y", ",z", ",screen X", ",screen Y"}) {
            header += column;
            header += n;
        }
    }
    return header + "\n";
}

void AppendStep(std::string& out, TableFormat format, const StepReport& r) {
    // There is no default, so a format without a case of its own would append nothing.
    switch (format) {
        case TableFormat::Text:
            AppendTable(out, r);
            break;
        case TableFormat::Json:
            AppendJson(out, r);
            break;
        case TableFormat::Csv:
            AppendCsv(out, r);
            break;
        case TableFormat::Markdown:
            AppendMarkdown(out, r);
            break;
        case TableFormat::Latex:
            AppendLatex(out, r);
            break;
    }
}
