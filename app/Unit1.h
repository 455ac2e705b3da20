// The main form and the program's two globals: the window and the one figure.
#pragma once

#include "geometry/Tetraedr.h"
#include "platform/Forms.h"

class TForm1 : public TForm {
  public:
    // Published: the form's description binds OnKeyDown to it by name.
    void FormKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);

    explicit TForm1(TComponent* Owner);

    static const TMetaClass* ClassType();
};

// Screen point of the world origin, for the figure and the axes, and the axes' length.
constexpr int DrawingOriginX = 200;
constexpr int DrawingOriginY = 200;
constexpr int AxisLength = 200;

// Angle of one F1 press in radians: the float nearest 1/18, bit pattern 0x3D638E39.
extern const float RotationStep;

extern TForm1* Form1;
// Created as the module is initialised, before main; never replaced or reset.
extern Tetraedr* Tetra;
