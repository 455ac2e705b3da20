// Property tables of the form class: names, value kinds and the identifiers each accepts.
#include "platform/FormLoader.h"

#include "platform/Cp1251.h"

namespace {

// An identifier a property accepts, and the value it stands for.
struct IdentifierValue {
    const char* name;
    std::uint32_t value;
};

// Shared by Color and Font.Color. Names in these tables match exactly, including upper and lower
// case.
constexpr IdentifierValue kColours[] = {{"clBlack", clBlack},
                                        {"clWhite", clWhite},
                                        {"clBtnFace", clBtnFace},
                                        {"clWindowText", clWindowText}};
constexpr IdentifierValue kCharsets[] = {
    {"ANSI_CHARSET", ANSI_CHARSET}, {"DEFAULT_CHARSET", DEFAULT_CHARSET}, {"RUSSIAN_CHARSET", 204}};
// These values are bit positions, not masks: Styles shifts 1 left by them.
constexpr IdentifierValue kFontStyles[] = {{"fsBold", fsBold},
                                           {"fsItalic", fsItalic},
                                           {"fsUnderline", fsUnderline},
                                           {"fsStrikeOut", fsStrikeOut}};
constexpr IdentifierValue kBooleans[] = {{"False", 0}, {"True", 1}};

// Ties one property to its resource name, so that each error can name the place. It keeps a view
// and a reference, so the resource name and the property must outlive it. The reading methods
// check the value's kind before they use the field that belongs to it.
class Checker {
  public:
    Checker(std::string_view resource, const FormProperty& p) : resource_(resource), p_(p) {}

    [[noreturn]] void Fail(const std::string& what) const { FailAtLine(resource_, p_.line, what); }

    // FormValue has a field for each sort of value, and those not in use keep their defaults.
    // Without this check a string given for Left would be read as the integer 0.
    void Want(FormValue::Kind kind, const char* what) const {
        if (p_.value.kind != kind) {
            Fail("property " + p_.name + " needs " + what);
        }
    }
    // Both limits are allowed values.
    int Integer(int min, int max) const {
        Want(FormValue::Kind::Integer, "an integer");
        if (p_.value.integer < min || p_.value.integer > max) {
            Fail("property " + p_.name + " is " + std::to_string(p_.value.integer) + ", outside " +
                 std::to_string(min) + ".." + std::to_string(max));
        }
        return p_.value.integer;
    }
    // Taking the table by reference to an array lets the compiler deduce its length. Nothing is
    // returned after the loop because Fail always throws.
    template <std::size_t N>
    std::uint32_t Lookup(const IdentifierValue (&table)[N], const std::string& name) const {
        for (const IdentifierValue& n : table) {
            if (name == n.name) {
                return n.value;
            }
        }
        Fail("unknown value " + name + " for property " + p_.name);
    }
    template <std::size_t N>
    std::uint32_t Identifier(const IdentifierValue (&table)[N]) const {
        Want(FormValue::Kind::Identifier, "a name");
        return Lookup(table, p_.value.text);
    }
    // The reader leaves the string as raw code page bytes; here they become UTF-8, and a byte
    // without a character is an error.
    std::string Text() const {
        Want(FormValue::Kind::String, "a string");
        const std::optional<std::string> utf8 = Cp1251ToUtf8(p_.value.text);
        if (!utf8) {
            Fail("property " + p_.name + " holds a byte that is not Windows-1251 text");
        }
        return *utf8;
    }
    std::uint8_t Styles() const {
        Want(FormValue::Kind::Set, "a set such as [fsBold]");
        std::uint8_t bits = 0;
        for (const std::string& item : p_.value.items) {
            // Bits are combined with OR, so naming a style twice changes nothing and an empty set
            // gives 0. A table value of 2 sets the bit worth 4.
            bits = static_cast<std::uint8_t>(bits | (1u << Lookup(kFontStyles, item)));
        }
        return bits;
    }

  private:
    std::string_view resource_;
    const FormProperty& p_;
};

// It also limits Left and Top, which may be negative down to the same distance.
constexpr int kMaxExtent = 16384;  // no window is larger than this

}  // namespace

FormSettings CheckFormDescription(const TMetaClass& metaClass, std::string_view resourceName,
                                  const FormDescription& d) {
    // The names must be equal, letter case included. This is tested first, so a wrong class is
    // reported before any fault in the properties.
    if (d.className != metaClass.className) {
        FailAtLine(resourceName, d.line,
                   "unknown class " + d.className + " (expected " + metaClass.className + ")");
    }
    // Starts from the default values, so a property the description leaves out keeps its default.
    // The first fault throws, and the caller never sees half-filled settings.
    FormSettings s;
    s.objectName = d.objectName;
    for (const FormProperty& p : d.properties) {
        const Checker c(resourceName, p);
        const std::string& n = p.name;
        if (n == "Left") {
            s.Left = c.Integer(-kMaxExtent, kMaxExtent);
        } else if (n == "Top") {
            s.Top = c.Integer(-kMaxExtent, kMaxExtent);
        } else if (n == "Width") {
            s.Width = c.Integer(1, kMaxExtent);
        } else if (n == "Height") {
            s.Height = c.Integer(1, kMaxExtent);
        } else if (n == "Caption") {
            s.Caption = c.Text();
        } else if (n == "Color") {
            s.Color = c.Identifier(kColours);
        } else if (n == "Font.Charset") {
            s.Font.Charset = static_cast<TFontCharset>(c.Identifier(kCharsets));
        } else if (n == "Font.Color") {
            s.Font.Color = c.Identifier(kColours);
        } else if (n == "Font.Height") {
            // Either sign is accepted here, and so is zero.
            s.Font.Height = c.Integer(-1000, 1000);
        } else if (n == "Font.Name") {
            s.Font.Name = c.Text();
        } else if (n == "Font.Style") {
            s.Font.Style = c.Styles();
        } else if (n == "OldCreateOrder") {
            s.OldCreateOrder = c.Identifier(kBooleans) != 0;
        } else if (n == "PixelsPerInch") {
            s.PixelsPerInch = c.Integer(1, 10000);
        } else if (n == "TextHeight") {
            s.TextHeight = c.Integer(0, 10000);
        } else if (n == "OnKeyDown") {
            c.Want(FormValue::Kind::Identifier, "a method name");
            for (const TPublishedMethod& m : metaClass.methods) {
                if (p.value.text == m.name) {
                    // Keeps the address of the entry in the class's own method table, so that
                    // table must outlive the settings. If two entries had the same name, the later
                    // one would win.
                    s.OnKeyDown = &m;
                }
            }
            // The pointer starts as null, so null here means that no entry matched.
            if (s.OnKeyDown == nullptr) {
                c.Fail("unknown method " + p.value.text + " for " + n + ": " + metaClass.className +
                       " publishes no such method");
            }
        } else {
            // An unknown name is an error, not skipped, so a misspelt property cannot go
            // unnoticed.
            c.Fail("unknown property " + n);
        }
    }
    return s;
}

void ApplyFormSettings(TCustomForm& form, const FormSettings& s) {
    // The cast assigns just the shared property part of the form. The object's name stays in the
    // settings, and the form's window, canvas and handler are untouched.
    static_cast<TFormProperties&>(form) = s;
    // The handler is bound to this very form, which is why it could not be made while the
    // description was being checked. Without one in the description, the form's OnKeyDown stays as
    // it was.
    if (s.OnKeyDown != nullptr) {
        form.OnKeyDown = s.OnKeyDown->bindKeyEvent(&form);
    }
}
