// The forms part of the demo: the real Zorv2 plug-in library, loaded by the host model, driven
// through its forms offscreen the way a user goes.
#pragma once

#include <cstdio>
#include <filesystem>
#include <functional>

class HostModel;
class QApplication;

// Pictures of every form as it is shown, of the host's "Pattern" and "I0" windows, of the
// pattern-matrix window, of the graph window with one pattern, of the hologram pattern's "Convol"
// window, a nano image and the graph of a one-dimensional curve, and of the two windows of the
// outside program's hologram run (after its scattering run, loaded with "Load scattering"; the
// program is taken from cmd/ beside the application's program, its work folder is tmp/ there),
// and one line per stage with its time in forms_demo.txt, all in folder. The road starts with
// "Load Cluster" on clusterFile and ends with the cluster creation form. plugins is the host's
// plug-in folder, or one plug-in library. atEnd sees the host model with its windows before the
// plug-in is released; the stage lines are also written to terminal. Returns the exit code.
int RunFormsDemo(QApplication& app, const std::filesystem::path& plugins, const std::filesystem::path& clusterFile,
                 const std::filesystem::path& folder, const std::function<void(HostModel&)>& atEnd = {},
                 FILE* terminal = stdout);
