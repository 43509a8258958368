// The parameters of one padding run and the size change itself: a new image of the new size,
// filled, with the part of the old image that fits copied in at one of four corners.
#pragma once

#include "vq_lib/vq_lib_matrix.h"
#include "vq_lib/vq_lib_pexa.h"

// Extension types (the dialog's TYPE 1 … TYPE 4): where the old image is anchored.
enum VqPadgrowType {
    PadFirstColFirstRow = 0,   // TYPE 1
    PadFirstColLastRow = 1,    // TYPE 2
    PadLastColFirstRow = 2,    // TYPE 3
    PadLastColLastRow = 3,     // TYPE 4
};

struct VqPadgrow {
    bool Result = false;          // "New" or "Modify" closed the dialog
    bool NewWindowFlag = false;   // "New"
    VqFloatMatrix Source;         // copy of the current window's image
    int Type = -1;                // VqPadgrowType; -1: none chosen
    int NewHeight = 0;
    int NewWidth = 0;
    VqPexaHost* Host = nullptr;
    float FillValue = 0;
};

// newWidth x newHeight filled with fill; the old image's columns and rows that fit are copied
// element by element, from the first column (row) or so that the last ones line up, by type.
// Errors are VqError (a negative size, a type that is not 0 … 3).
VqFloatMatrix ExtendImage(const VqFloatMatrix& source, int newWidth, int newHeight, int type, float fill);

// The refusal of a run with no extension type chosen.
extern const char* const kPadgrowNoType;
