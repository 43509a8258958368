// Form class library layer: the class library's names over Qt 6 Widgets, one shared library
// (libvcl) so that Application, Screen, the clipboard and the printer are one per process.
//
// Headers (this one includes them all):
//   SysUtils.h  String/AnsiString, Exception, EConvertError, number and file-name helpers, ParamStr
//   Classes.h   TObject, TComponent, TStrings/TStringList, TPoint/TRect, TThread,
//               vcl::PostToMainThread, vcl::Guarded/Fire/HandleException
//   Graphics.h  TColor (0x00BBGGRR) and cl* colours, TFont, TPen, TBrush, TCanvas, TBitmap, TPicture
//   Controls.h  TControl, TWinControl, TGraphicControl, align/mouse/key types, mr* modal results
//   Forms.h     TForm, TApplication + Application, TScreen + Screen, vcl::SetOwnerWindow
//   StdCtrls.h  TButton, TLabel, TStaticText, TEdit, TMemo, TListBox (owner draw),
//               TCheckListBox, TComboBox, TCheckBox
//   Buttons.h   TBitBtn (Kind: bkOK, bkCancel, bkClose …)
//   ExtCtrls.h  TPanel, TShape, TImage, TTimer, TRadioGroup, TLabeledEdit, TScrollBox
//   ComCtrls.h  TPageControl, TTabSheet, TStatusBar, TProgressBar, TTrackBar, TUpDown
//   Grids.h     TStringGrid
//   Menus.h     TMainMenu, TPopupMenu, TMenuItem, vcl::SetPopupMenu
//   Dialogs.h   MessageDlg, ShowMessage, TOpenDialog, TSaveDialog, TColorDialog, TFontDialog, TPrintDialog
//   Clipbrd.h   TClipboard, Clipboard()
//   Printers.h  TPrinter (PDF pages), Printer()
//   Jpeg.h      TJPEGImage (libjpeg)
//   Testing.h   vcl::testing::answers() / asked(): scripted answers offscreen
//
// Conventions
// - Texts: String / AnsiString are std::string holding UTF-8.
// - Properties: a getter named after the property, a setter prefixed "Set":
//     Edit1->Text()          Edit1->SetText("1.5")
//     Form->ClientWidth()    Form->SetClientWidth(248)
//     Grid->Cells(c, r)      Grid->SetCells(c, r, "x")      Grid->ColWidths(c) / SetColWidths(c, w)
//   Sub-objects are pointers: Memo1->Lines()->Add("…"), Canvas()->Pen()->SetColor(clRed),
//   Form->Font()->SetHeight(-12).
// - Events: public std::function members, set by the form:
//     Button1->OnClick = [this](TObject* Sender) { Button1Click(Sender); };
//   Whatever an event handler throws goes to the default report (an error box with its text,
//   unchanged), never further. OnCreate is fired by the form's own constructor (DoCreate()).
// - Geometry is absolute: SetBounds(left, top, width, height) and SetParent(container); SetAlign
//   lays out alTop/alBottom/alLeft/alRight/alClient children as the class library does.
// - Ownership: a component deletes the components it owns; a windowed control deletes its child
//   controls. Create controls with the form as owner in the form's constructor.
// - Application (TApplication*) and Screen (TScreen*) are process-wide; the host's main and the
//   test main create Application after the QApplication (vcl::EnsureApplication()).
// - Offscreen (tests), dialogs, boxes and ShowModal answer from vcl::testing::answers() and
//   record what was asked in vcl::testing::asked() (Testing.h); a test calls
//   vcl::testing::Reset() before and after.
#pragma once

#include "platform/vcl/SysUtils.h"
#include "platform/vcl/Classes.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Grids.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Clipbrd.h"
#include "platform/vcl/Printers.h"
#include "platform/vcl/Jpeg.h"
#include "platform/vcl/Testing.h"
