// Form class library layer: the class library's names over Qt 6 Widgets.
//
// Conventions
// - Texts: String / AnsiString are std::string holding UTF-8.
// - Properties: a getter named after the property, a setter prefixed "Set":
//     Edit1->Text()          Edit1->SetText("1.5")
//     Form->ClientWidth()    Form->SetClientWidth(248)
//     Grid->Cells(c, r)      Grid->SetCells(c, r, "x")
//   Sub-objects are pointers: Memo1->Lines()->Add("…"), Canvas()->Pen()->SetColor(clRed).
// - Events: public std::function members, set by the form:
//     Button1->OnClick = [this](TObject* Sender) { Button1Click(Sender); };
//   Whatever an event handler throws goes to the default report (an error box with its text).
// - Geometry is absolute: SetBounds(left, top, width, height) and SetParent(container).
// - Ownership: a component deletes the components it owns; a windowed control deletes its child
//   controls. Create controls with the form as owner in the form's constructor.
// - Application (TApplication*) and Screen (TScreen*) are process-wide; the host's main and the
//   test main create Application after the QApplication.
// - Offscreen (tests), dialogs, boxes and ShowModal answer from vcl::testing::answers() and
//   record what was asked in vcl::testing::asked() (Testing.h).
#pragma once

#include "platform/vcl/SysUtils.h"
#include "platform/vcl/Classes.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Grids.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Clipbrd.h"
#include "platform/vcl/Printers.h"
#include "platform/vcl/Jpeg.h"
#include "platform/vcl/Testing.h"
