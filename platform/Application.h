// The application object: creates forms from their stored descriptions, runs the message
// loop of the main form, and shows exceptions to the user.
#pragma once

#include <memory>
#include <vector>

#include "platform/Forms.h"
#include "platform/SysUtils.h"

// The program's name in its messages, the application's title until it is given another; a
// constant, so that code running before the application object exists can use it too.
inline constexpr char kDefaultTitle[] = "tetra";

class TApplication : public TComponent {
  public:
    TApplication() : TComponent(nullptr) {}

    // Starts the window backend (InitializeBackend) and reads the application's icon: called
    // first, before any form is created.
    void Initialize();
    // Builds a form of the class from the resource named after it in capitals ("TFORM1"),
    // and stores it through reference, which is the address of a pointer of that class.
    // The first form created becomes the main form.
    void CreateForm(const TMetaClass* metaClass, void* reference);
    // Shows the main form and delivers its events until it is closed. An Exception raised
    // while an event is handled (a key handler's, say) is shown with ShowException and the
    // loop goes on. A FatalException, a fault of the window itself (its drawing surface or
    // buffer lost, no more events to be had), closes the window and leaves Run: the entry
    // function shows it and ends the program with exit code 1. A lost display connection or a
    // window destroyed by another program ends the program at once, from inside the backend,
    // with its message and exit code 1: nothing on such a window can be shown or torn down.
    // Where the backend's WaitEvent leaves Run by unwinding, ResumeMessageLoop carries the
    // loop on from where it stood.
    void Run();
    // Writes "tetra: <message>" to stderr, and shows an error box where there is a display;
    // a FatalException gets no box, so that nothing waits for a click on a lost window.
    void ShowException(const Exception* e);

    TCustomForm* MainForm = nullptr;
    std::string Title = kDefaultTitle;

  private:
    std::vector<std::unique_ptr<TCustomForm>> forms_;
    PixelBuffer icon_;
    // Between the main form's Show and the loop's end, which a resumed Run carries on.
    bool looping_ = false;
};

extern TApplication* Application;
