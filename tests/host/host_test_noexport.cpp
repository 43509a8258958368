// A library in the plug-in folder that is no plug-in: it lacks the GetPexaDLLFunc00 export.
extern "C" __attribute__((visibility("default"))) int NotAPlugin() { return 1; }
