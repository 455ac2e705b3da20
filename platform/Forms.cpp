// A form's window: its canvas follows the client area, and only key handlers draw on it.
#include "platform/Forms.h"

TCustomForm::TCustomForm(TComponent* owner)
    : TComponent(owner),
      canvas_(std::make_unique<TCanvas>()),
      Canvas(canvas_.get()),
      backend_(CreateWindowBackend()) {}

TCustomForm::~TCustomForm() {
    if (shown_) {
        backend_->Close();
    }
}

int TCustomForm::ClientWidth() const {
    return Canvas->Pixels().width;
}
int TCustomForm::ClientHeight() const {
    return Canvas->Pixels().height;
}

void TCustomForm::Show() {
    closed_ = false;
    if (shown_) {
        return;
    }
    WindowSetup setup;
    setup.left = Left;
    setup.top = Top;
    setup.width = Width;
    setup.height = Height;
    setup.caption = Caption;
    setup.icon = Icon;
    setup.background = ColorToRGB(Color);
    const ClientSize client = backend_->Open(setup);
    shown_ = true;
    Canvas->Font = Font;
    Canvas->Resize(client.width, client.height, client.pixels);
    Repaint();
    PresentAll();
}

void TCustomForm::Repaint() {
    Canvas->Fill(Color);
}

void TCustomForm::PresentChanged() {
    backend_->Present(Canvas->Pixels(), Canvas->TakeChanged());
}

void TCustomForm::PresentAll() {
    Canvas->TakeChanged();
    backend_->Present(Canvas->Pixels(), Canvas->Pixels().Bounds());
}

void TCustomForm::Close() {
    closed_ = true;
}

void TCustomForm::KeyDown(WORD key, TShiftState shift) {
    if (OnKeyDown) {
        // What a failing handler drew before it failed is shown too: the screen keeps up with
        // the canvas.
        try {
            OnKeyDown(this, key, shift);
        } catch (...) {
            PresentChanged();
            throw;
        }
    }
    PresentChanged();
}

void TCustomForm::HandleEvent(const WindowEvent& event) {
    switch (event.kind) {
        case WindowEvent::Kind::KeyDown:
            KeyDown(event.key, event.shift);
            break;
        // The form paints nothing of its own, so any system repaint leaves it empty; what was
        // shown before is gone, so all of it is shown again.
        case WindowEvent::Kind::Resized:
            Canvas->Resize(event.width, event.height, event.pixels);
            Repaint();
            PresentAll();
            break;
        case WindowEvent::Kind::Exposed:
            Repaint();
            PresentAll();
            break;
        case WindowEvent::Kind::CloseRequested:
            Close();
            break;
    }
}
