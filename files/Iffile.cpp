#include "files/Iffile.h"

// The frame deletes its file classes through this interface.
VqIFFile::~VqIFFile() = default;
