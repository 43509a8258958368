/*
 * Moves images between files and host windows. Opening reads and checks the whole image before a
 * window is made, and saving writes the file before the window is renamed, so the model changes
 * only after the file work has succeeded.
 */
#include "host/app/image_files.h"

#include "host/app/tiff_image.h"
#include "host/host_files.h"
#include "host/host_model.h"

#include <filesystem>
#include <stdexcept>

namespace {

// For /tmp/a.b.txt this gives a.b.txt, while StemOf gives a.b because only the last extension is
// dropped.
std::string NameOf(const std::string& path) { return std::filesystem::path(path).filename().string(); }
std::string StemOf(const std::string& path) { return std::filesystem::path(path).stem().string(); }

}  // namespace

int OpenImageFile(HostModel& model, const std::string& path)
{
    std::error_code ec;
    // With the error code argument a failed lookup gives false instead of a filesystem exception,
    // so it ends in the same message.
    if (!std::filesystem::is_regular_file(path, ec)) throw std::logic_error(path + ": no such file");
    VqFloatMatrix image;
    if (IsTiffFile(path)) {
        image = LoadTiffImage(path);
    } else {
        try {
            image = LoadHostImageFile(path);
        } catch (const std::exception& e) {
            // Puts the path before the reader's message; errors from the TIFF branch pass through
            // unchanged.
            throw std::logic_error(path + ": " + e.what());
        }
    }
    if (image.GetCount() <= 0) throw std::logic_error(path + ": the file holds an empty image");
    const int window = model.NewWindow();
    model.SetImage(window, image);
    model.SetTitle(window, NameOf(path));
    model.SetFileName(window, StemOf(path));
    model.SetFileFlag(window, false);
    return window;
}

int DisplayedFrameOf(const HostModel& model, int window)
{
    // The -1 stands for a window without frames and is passed on as GetImage's frame argument.
    return model.IsSeriesWindow(window) ? model.GetDisplayedFrame(window) : -1;
}

void SaveImageFile(HostModel& model, int window, const std::string& path)
{
    if (!model.IsWindow(window)) throw std::logic_error("No image window is selected");
    const auto image = model.GetImage(window, DisplayedFrameOf(model, window));
    if (image->GetCount() <= 0) throw std::logic_error("The window holds no image");
    try {
        SaveHostImageFile(path, *image);
    } catch (const std::exception& e) {
        throw std::logic_error(path + ": " + e.what());
    }
    model.SetTitle(window, NameOf(path));
    model.SetFileName(window, StemOf(path));
    model.SetFileFlag(window, false);
}
