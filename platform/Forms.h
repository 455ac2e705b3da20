// Forms: a window with a canvas, its key-down event, and the class record that lets a form
// be built by name from its stored description.
#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>

#include "platform/Classes.h"
#include "platform/Graphics.h"
#include "platform/SysTypes.h"
#include "platform/WindowBackend.h"

using TKeyEvent = std::function<void(TObject* Sender, WORD& Key, TShiftState Shift)>;

class TCustomForm;

// A method a form class publishes, so that a description can bind an event to it by name.
struct TPublishedMethod {
    const char* name;
    TKeyEvent (*bindKeyEvent)(TCustomForm* instance);
};

// What the application needs to create a form of a class it knows only by this record.
struct TMetaClass {
    const char* className;
    TCustomForm* (*create)(TComponent* owner);
    // Stores a new form through the address of a pointer of the class's own type.
    void (*store)(void* reference, TCustomForm* form);
    std::span<const TPublishedMethod> methods;
};

template <class T>
constexpr TMetaClass MetaClassOf(const char* className, std::span<const TPublishedMethod> methods) {
    return TMetaClass{
        className,
        [](TComponent* owner) -> TCustomForm* { return new T(owner); },
        [](void* reference, TCustomForm* form) {
            *static_cast<T**>(reference) = static_cast<T*>(form);
        },
        methods,
    };
}

// The properties a form's description sets. Width and Height are the outer size.
struct TFormProperties {
    int Left = 0;
    int Top = 0;
    int Width = 320;
    int Height = 240;
    std::string Caption;  // UTF-8
    TColor Color = clBtnFace;
    TFont Font;
    bool OldCreateOrder = false;
    int PixelsPerInch = 96;
    int TextHeight = 13;
};

class TCustomForm : public TComponent, public TFormProperties {
  public:
    explicit TCustomForm(TComponent* owner);
    ~TCustomForm() override;

    TKeyEvent OnKeyDown;
    const PixelBuffer* Icon = nullptr;  // shown by the window manager, if any

  private:
    std::unique_ptr<TCanvas> canvas_;

  public:
    // The canvas of the client area.
    TCanvas* const Canvas;

    // Clears the client area to the background colour and shows it before returning.
    void Repaint();
    // Closes the form; for the main form this ends the message loop once the handler returns.
    void Close();
    bool Closed() const { return closed_; }

    // Platform side: shows the window, and handles one event of it. Showing a closed form
    // opens it again.
    void Show();
    void HandleEvent(const WindowEvent& event);
    // Delivers one key-down exactly as the window does: the handler, then the picture shown.
    void KeyDown(WORD key, TShiftState shift);
    WindowBackend& Backend() { return *backend_; }
    int ClientWidth() const;
    int ClientHeight() const;

  private:
    std::unique_ptr<WindowBackend> backend_;
    bool shown_ = false;
    bool closed_ = false;
};

class TForm : public TCustomForm {
  public:
    explicit TForm(TComponent* owner) : TCustomForm(owner) {}
};
