// Fills a combo box with the titles of a list of host windows. Item i belongs to element i: a
// window that cannot be selected gives an empty item. With keepSelection the host's selection is
// as it was afterwards; without it the last window of the list that could be selected stays
// selected (the image switcher's build).
#pragma once

#include "vq_lib/vq_lib_matrix.h"
#include "vq_lib/vq_lib_pexa.h"

class TComboBox;

void SetCaptionsToComboBox(TComboBox* combo, const VqLongMatrix& windows, VqPexaHost* host,
                           bool keepSelection = true);
