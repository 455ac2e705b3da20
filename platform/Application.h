// The application object: creates forms from their stored descriptions, runs the message
// loop of the main form, and shows exceptions to the user.
#pragma once

#include <memory>
#include <vector>

#include "platform/Forms.h"
#include "platform/SysUtils.h"

class TApplication : public TComponent {
  public:
    TApplication() : TComponent(nullptr) {}

    void Initialize();
    // Builds a form of the class from the resource named after it in capitals ("TFORM1"),
    // and stores it through reference, which is the address of a pointer of that class.
    // The first form created becomes the main form.
    void CreateForm(const TMetaClass* metaClass, void* reference);
    // Shows the main form and delivers its events until it is closed. An Exception raised
    // while an event is handled is shown with ShowException and the loop goes on.
    void Run();
    // Writes "tetra: <message>" to stderr, and shows an error box where there is a display.
    void ShowException(const Exception* e);

    TCustomForm* MainForm = nullptr;
    std::string Title = "tetra";

  private:
    std::vector<std::unique_ptr<TCustomForm>> forms_;
    PixelBuffer icon_;
};

extern TApplication* Application;
