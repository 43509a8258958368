// Fills a combo box with the titles of a list of host windows without changing the host's
// selection. Item i belongs to element i: a window that cannot be selected gives an empty item.
#pragma once

#include "vq_lib/vq_lib_matrix.h"
#include "vq_lib/vq_lib_pexa.h"

class TComboBox;

void SetCaptionsToComboBox(TComboBox* combo, const VqLongMatrix& windows, VqPexaHost* host);
