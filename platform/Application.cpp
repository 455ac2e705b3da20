// The one application object and its message loop.
#include "platform/Application.h"

#include <cctype>
#include <cstdio>
#include <string>

#include "platform/FormLoader.h"
#include "platform/Icon.h"
#include "platform/Resources.h"

namespace {
TApplication theApplication;
}  // namespace

TApplication* Application = &theApplication;

void TApplication::Initialize() {
    InitializeBackend();
    if (const auto icon = FindResource("MAINICON")) {
        icon_ = ReadIcon(*icon);
    }
}

void TApplication::CreateForm(const TMetaClass* metaClass, void* reference) {
    std::string name = metaClass->className;
    for (char& c : name) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    const auto resource = FindResource(name);
    if (!resource) {
        throw Exception("the program holds no description " + name + " for class " +
                        metaClass->className);
    }
    const std::string_view text(reinterpret_cast<const char*>(resource->data()), resource->size());
    const FormSettings settings =
        CheckFormDescription(*metaClass, name, ReadFormDescription(name, text));
    std::unique_ptr<TCustomForm> form(metaClass->create(this));
    ApplyFormSettings(*form, settings);
    if (icon_.width > 0) {
        form->Icon = &icon_;
    }
    metaClass->store(reference, form.get());
    if (MainForm == nullptr) {
        MainForm = form.get();
    }
    forms_.push_back(std::move(form));
}

void TApplication::Run() {
    if (MainForm == nullptr) {
        return;
    }
    // Where WaitEvent unwound (the page's backend, between events), this is the loop resumed:
    // the form is shown already. Across WaitEvent, Run holds nothing on its stack but the
    // event it is about to fill and its catch clauses, and the loop's state is the form's
    // (Closed) and the backend's (its queue): a wait that never returns loses nothing that a
    // call made afresh does not set up again.
    if (!looping_) {
        MainForm->Show();
        looping_ = true;
    }
    WindowEvent event;
    try {
        while (!MainForm->Closed() && MainForm->Backend().WaitEvent(event)) {
            // A fault while one event is handled is shown, and the loop goes on; a fault of
            // the window itself leaves it.
            try {
                MainForm->HandleEvent(event);
            } catch (const FatalException&) {
                throw;
            } catch (const Exception& e) {
                ShowException(&e);
            }
        }
    } catch (const FatalException&) {
        looping_ = false;
        MainForm->Backend().Close();
        throw;
    }
    looping_ = false;
    MainForm->Backend().Close();
}

void ResumeMessageLoop() {
    // As the entry function guards the loop: the Exception that ends it is shown.
    try {
        Application->Run();
    } catch (const Exception& e) {
        Application->ShowException(&e);
    }
}

void TApplication::ShowException(const Exception* e) {
    std::fprintf(stderr, "%s: %s\n", Title.c_str(), e->Message.c_str());
    std::fflush(stderr);
    // A lost window has no box to wait on: the program must end, not wait for a click.
    if (dynamic_cast<const FatalException*>(e) == nullptr) {
        ShowErrorBox(Title, e->Message);
    }
}
