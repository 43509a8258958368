// Opening and saving the images of host windows: a TIFF picture or a host image file becomes a
// new window; a window's displayed image is saved as a host image file. Failures throw
// std::logic_error with a text for the user and change nothing.
#pragma once

#include <string>

class HostModel;

// Reads the file (TIFF by its header, else a host image file), then makes a window holding it:
// title = the file's name, file name = that name without extension, file flag false. Returns
// the new window's number.
int OpenImageFile(HostModel& model, const std::string& path);

// Writes the image the window displays (a series window's shown frame) as a host image file;
// the window then takes the file's name as its title and file name.
void SaveImageFile(HostModel& model, int window, const std::string& path);

// The image a window displays: its own, or the frame a series window shows.
int DisplayedFrameOf(const HostModel& model, int window);
