// The contract between a plug-in library and the Pexa host: the host's interface object
// (VqPexaHost) and the plug-in's entry interface (VqPexaDLLFunc00) with its C-linkage export.
// The order of the virtual operations is the binary contract and never changes; unused slot
// numbers of the host keep placeholder operations so that every slot stays where it is.
#pragma once

#include "vq_lib/vq_lib_matrix.h"

class TBitmap;
class TWinControl;

// The host's interface. Windows are numbers; window operations act on the window selected last
// (SelectWindow). Texts passed in are copied; returned matrices and texts stay the host's.
class VqPexaHost {
public:
    virtual int GetCurrentWindow() = 0;                                // 0: negative when none
    virtual int NewWindow() = 0;                                       // 1: new empty window, not selected
    virtual void Slot002() {}                                          // 2
    virtual const VqLongMatrix* GetWindowList() = 0;                   // 3: vector of all window numbers
    virtual bool SelectWindow(int window) = 0;                         // 4: false: no such window
    virtual int GetSelectedWindow() = 0;                               // 5
    virtual void Slot006() {}                                          // 6
    virtual void Slot007() {}                                          // 7
    virtual void Refresh() = 0;                                        // 8: redraw
    virtual void Slot009() {}                                          // 9
    virtual void Slot010() {}                                          // 10
    virtual const VqFloatMatrix* GetImage() = 0;                       // 11: window's or frame's data
    virtual void SetImage(const VqFloatMatrix* image) = 0;             // 12: host copies
    virtual TBitmap* GetBitmap() = 0;                                  // 13: display picture
    virtual void Slot014() {}                                          // 14
    virtual void SetSourceFile(const char* path) = 0;                  // 15: host reads the data from it
    virtual void SetFileName(const char* name) = 0;                    // 16
    virtual const char* GetFileName() = 0;                             // 17
    virtual void SetTitle(const char* title) = 0;                      // 18
    virtual const char* GetTitle() = 0;                                // 19
    virtual void SetFileFlag(bool flag) = 0;                           // 20
    virtual void Slot021() {}                                          // 21
    virtual void Slot022() {}                                          // 22
    virtual void Slot023() {}                                          // 23
    virtual float GetMaximum() = 0;                                    // 24
    virtual float GetMinimum() = 0;                                    // 25
    virtual void Slot026() {}                                          // 26
    virtual void Slot027() {}                                          // 27
    virtual void Slot028() {}                                          // 28
    virtual void Slot029() {}                                          // 29
    virtual void Slot030() {}                                          // 30
    virtual void Slot031() {}                                          // 31
    virtual void Slot032() {}                                          // 32
    virtual int GetSelectedObject() = 0;                               // 33: focused object, negative: none
    virtual void Slot034() {}                                          // 34
    virtual void Slot035() {}                                          // 35
    virtual void SelectRegion(int object) = 0;                         // 36
    virtual void Slot037() {}                                          // 37
    virtual int GetObjectType() = 0;                                   // 38: 3 = line
    virtual void GetRegionPosition(float* x, float* y) = 0;            // 39: pixels
    virtual void Slot040() {}                                          // 40
    virtual void Slot041() {}                                          // 41
    virtual void Slot042() {}                                          // 42
    virtual void Slot043() {}                                          // 43
    virtual void Slot044() {}                                          // 44
    virtual void Slot045() {}                                          // 45
    virtual void Slot046() {}                                          // 46
    virtual void Slot047() {}                                          // 47
    virtual void Slot048() {}                                          // 48
    virtual void Slot049() {}                                          // 49
    virtual void Slot050() {}                                          // 50
    virtual void Slot051() {}                                          // 51
    virtual void Slot052() {}                                          // 52
    virtual void Slot053() {}                                          // 53
    virtual void Slot054() {}                                          // 54
    virtual void Slot055() {}                                          // 55
    virtual void Slot056() {}                                          // 56
    virtual void Slot057() {}                                          // 57
    virtual void Slot058() {}                                          // 58
    virtual void Slot059() {}                                          // 59
    virtual void Slot060() {}                                          // 60
    virtual void Slot061() {}                                          // 61
    virtual void Slot062() {}                                          // 62
    virtual void Slot063() {}                                          // 63
    virtual void Slot064() {}                                          // 64
    virtual void Slot065() {}                                          // 65
    virtual void Slot066() {}                                          // 66
    virtual void Slot067() {}                                          // 67
    virtual void Slot068() {}                                          // 68
    virtual int GetLineCount() = 0;                                    // 69
    virtual void SelectLine(int line) = 0;                             // 70: line index among the lines
    virtual void SelectObject(int object) = 0;                         // 71
    virtual void Slot072() {}                                          // 72
    virtual float GetLineWidth() = 0;                                  // 73: pixels
    virtual void SetLineWidth(float width) = 0;                        // 74
    virtual void GetLineEnds(float* x1, float* y1, float* x2, float* y2) = 0;  // 75: x column, y row
    virtual void Slot076() {}                                          // 76
    virtual int GetLineColor() = 0;                                    // 77: colour 0x00BBGGRR
    virtual void Slot078() {}                                          // 78
    virtual int NewSeriesWindow(const char* indexFile) = 0;            // 79
    virtual bool IsSeriesWindow() = 0;                                 // 80
    virtual int GetFrameCount() = 0;                                   // 81
    virtual void Slot082() {}                                          // 82
    virtual void Slot083() {}                                          // 83
    virtual void Slot084() {}                                          // 84
    virtual void Slot085() {}                                          // 85
    virtual void Slot086() {}                                          // 86
    virtual void SelectFrame(int frame) = 0;                           // 87: GetImage, GetFileName, min, max
    virtual void Slot088() {}                                          // 88
    virtual void SetFrameIndex(int frame) = 0;                         // 89: frame write sequence
    virtual void FinishFrame() = 0;                                    // 90
    virtual void SetFrameImage(const VqFloatMatrix* image) = 0;        // 91: host copies
    virtual void SetFrameValue(const VqFloatMatrix* value) = 0;        // 92: one element
    virtual void Slot093() {}                                          // 93
    virtual void Slot094() {}                                          // 94
    virtual void SetFrameFileName(const char* name) = 0;               // 95
    virtual void Slot096() {}                                          // 96
    virtual void UpdateSeries() = 0;                                   // 97
    virtual void Slot098() {}                                          // 98
    virtual void Slot099() {}                                          // 99
    virtual bool HasNumber(const char* key) = 0;                       // 100
    virtual double GetNumber(const char* key, int index) = 0;          // 101: 0 when missing
    virtual void SetNumber(const char* key, int index, double value) = 0;  // 102
    virtual bool HasString(const char* key) = 0;                       // 103
    virtual const char* GetString(const char* key, int index) = 0;     // 104: "" when missing
    virtual void SetString(const char* key, int index, const char* value) = 0;  // 105
    virtual void Slot106() {}                                          // 106
    virtual void Slot107() {}                                          // 107
    virtual void Slot108() {}                                          // 108
    virtual void Slot109() {}                                          // 109
    virtual void Slot110() {}                                          // 110
    virtual void Slot111() {}                                          // 111
    virtual void Slot112() {}                                          // 112
    virtual void Slot113() {}                                          // 113
    virtual void Slot114() {}                                          // 114
    virtual void Slot115() {}                                          // 115
    virtual void Slot116() {}                                          // 116
    virtual void Slot117() {}                                          // 117
    virtual void SetWindowParameter(int value) = 0;                    // 118

protected:
    // The host owns its interface objects; nobody deletes one through this interface.
    ~VqPexaHost() = default;
};

// Kind codes of VqPexaDLLFunc00::GetName.
enum VqPexaNameKind { VqPexaNameTitle = 0, VqPexaNameCategory = 1, VqPexaNameSubCategory = 2 };

// Window events the host forwards to the plug-ins that ask for them (WantsEvent).
enum VqPexaEvent { VqPexaEventCurrentWindow = 0, VqPexaEventLineObject = 10, VqPexaEventLineStyle = 11 };

// The plug-in's entry interface as the host sees it: no data, no destructor work; each library
// holds one static implementation that is never destroyed.
class VqPexaDLLFunc00 {
public:
    constexpr VqPexaDLLFunc00() = default;
    virtual void Init() = 0;
    virtual void Release() = 0;
    virtual int GetCount() = 0;
    virtual const char* GetName(int index, int kind) = 0;
    virtual void Run(int index, VqPexaHost* host, TWinControl* owner) = 0;
    virtual int WantsEvent(int type) = 0;
    virtual void OnHostNotify(int a, int b) = 0;
    virtual void OnWindowChanged(int window, VqPexaHost* host) = 0;

protected:
    ~VqPexaDLLFunc00() = default;
};

// The one export of a plug-in library, found by the host with dlsym.
#define VQ_PEXA_EXPORT extern "C" __attribute__((visibility("default")))
using GetPexaDLLFunc00Proc = VqPexaDLLFunc00* (*)();
inline constexpr const char* kGetPexaDLLFunc00Name = "GetPexaDLLFunc00";

VQ_PEXA_EXPORT VqPexaDLLFunc00* GetPexaDLLFunc00();
