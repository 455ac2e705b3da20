// Keyboard commands: every key clears the window and draws the axes, then acts by its code.
#include "app/Unit1.h"

#include "app/TFORM1.res.h"
#include "drawing/Axes.h"
#include "platform/CommandKeys.h"
#include "platform/Resources.h"

const float RotationStep = 0.055555556f;

TForm1* Form1 = nullptr;
Tetraedr* Tetra = new Tetraedr(100, 100, 100);

namespace {

const TPublishedMethod kPublished[] = {
    {"FormKeyDown",
     [](TCustomForm* form) -> TKeyEvent {
         auto* self = static_cast<TForm1*>(form);
         return [self](TObject* sender, WORD& key, TShiftState shift) {
             self->FormKeyDown(sender, key, shift);
         };
     }},
};

const TMetaClass kMetaClass = MetaClassOf<TForm1>("TForm1", kPublished);

[[maybe_unused]] const bool kRegistered = RegisterResource("TFORM1", kTFORM1Resource);

// The keys FormKeyDown acts on, published for the platform (the page's buttons, and the keys it
// keeps from the browser), in the caption's order and with the caption's words.
constexpr TCommandKey kCommandKeys[] = {
    {VK_RETURN, "Enter", "начало", "start"},
    {VK_F1, "F1", "поворот", "rotation"},
    {VK_F2, "F2", "отражение", "reflection"},
    {VK_ESCAPE, "Esc", "выход", "exit"},
};
[[maybe_unused]] const bool kKeysPublished = RegisterCommandKeys(kCommandKeys);

}  // namespace

TForm1::TForm1(TComponent* Owner) : TForm(Owner) {}

const TMetaClass* TForm1::ClassType() {
    return &kMetaClass;
}

void TForm1::FormKeyDown(TObject* /*Sender*/, WORD& Key, TShiftState /*Shift*/) {
    Form1->Repaint();
    DrawAxes(Form1->Canvas, DrawingOriginX, DrawingOriginY, AxisLength);
    switch (Key) {
        case VK_RETURN:
            Tetra->Draw(Form1->Canvas, DrawingOriginX, DrawingOriginY);
            break;
        case VK_ESCAPE:
            Form1->Close();
            break;
        case VK_F1:
            Tetra->Rotate(RotationStep);
            Tetra->Draw(Form1->Canvas, DrawingOriginX, DrawingOriginY);
            break;
        case VK_F2:
            Tetra->Reflect();
            Tetra->Draw(Form1->Canvas, DrawingOriginX, DrawingOriginY);
            break;
        default:
            break;
    }
}
