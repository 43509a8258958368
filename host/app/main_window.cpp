/*
 * Shows the model's host windows as sub-windows of an MDI area and passes the user's actions back
 * to the model. Model changes arrive through OnViewNotice, which adds, refreshes or drops a view;
 * a sub-window the user closes goes the other way, through its OnClose callback. Both directions
 * share the map subs_, and an entry leaves it before the sub-window or the model window is closed,
 * so that one close does not set off another. Plug-in entries are planned from the loader's list,
 * filed into menus and run through RunEntry, which then reports new failures. SyncEditControls
 * brings the tool bar and zoom label in line with the active window.
 */
#include "host/app/main_window.h"

#include "host/app/image_files.h"
#include "host/app/image_view.h"
#include "host/app/image_window.h"
#include "host/app/plugin_menus.h"
#include "host/host_model.h"
#include "host/plugin_loader.h"
#include "platform/vcl/Dialogs.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QSignalBlocker>
#include <QSlider>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

#include <algorithm>
#include <functional>

namespace {

const char* const kCaption = "pexa";
// Each filter is a pair of shown text and pattern, all separated by bars; semicolons separate the
// patterns of one filter.
const char* const kOpenFilter =
    "Images (*.tif;*.tiff;*.xml)|*.tif;*.tiff;*.xml|TIFF pictures (*.tif;*.tiff)|*.tif;*.tiff|"
    "Host image files (*.xml)|*.xml|All files (*)|*";
const char* const kSaveFilter = "Host image files (*.xml)|*.xml";

// A host window's sub-window; closing it closes the host window.
class HostSubWindow : public QMdiSubWindow {
public:
    // Set to null before a close that comes from the model's side or from the destructor, so that
    // the callback runs for closes by the user.
    std::function<void()> OnClose;

protected:
    // The callback runs before Qt handles the event, so the model window is already closed when
    // the sub-window goes away.
    void closeEvent(QCloseEvent* e) override
    {
        if (OnClose) OnClose();
        QMdiSubWindow::closeEvent(e);
    }
};

// Takes the string as UTF-8, which is what fromStdString expects.
QString Q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

// The order matters: the area, the labels and the menus must exist before the listeners are added
// and the first sub-window is shown, because both lead to SyncEditControls, which uses those
// controls without testing them for null.
MainWindow::MainWindow(HostModel& model, PluginLoader& loader, QWidget* parent)
    : QMainWindow(parent), model_(model), loader_(loader)
{
    setWindowTitle(kCaption);
    area_ = new QMdiArea;
    area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(area_);
    connect(area_, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* sub) { OnActivated(sub); });

    pixel_ = new QLabel;
    pixel_->setMinimumWidth(260);
    zoomLabel_ = new QLabel;
    statusBar()->addWidget(pixel_, 1);
    statusBar()->addPermanentWidget(zoomLabel_);

    BuildMenus();
    resize(1000, 720);

    viewListener_ = model_.AddViewListener([this](int window) { OnViewNotice(window); });
    // Runs after the loader's listener has forwarded the event: reports what a plug-in threw.
    eventListener_ = model_.AddEventListener([this](int, int) {
        // Waits for the event loop instead of opening a message box in the middle of the model's
        // notification. Several events may queue several calls; errorsShown_ makes the later ones
        // find nothing new.
        if (loader_.GetErrors().size() > errorsShown_) QTimer::singleShot(0, this, [this] { ReportPluginErrors(); });
    });
    // Picks up windows that were opened before the view listener was added.
    for (int window : model_.GetWindowList()) AddSubWindow(window);
    SyncEditControls();
}

// The sub-windows outlive this body, since QWidget deletes its children afterwards. Whatever could
// still call back into this object is therefore cut here: the area's signal, both model listeners
// and the OnClose callbacks.
MainWindow::~MainWindow()
{
    // The area announces activations while its sub-windows go; this object is gone by then.
    disconnect(area_, nullptr, this, nullptr);
    model_.RemoveViewListener(viewListener_);
    model_.RemoveEventListener(eventListener_);
    for (auto& [window, sub] : subs_)
        if (sub) static_cast<HostSubWindow*>(sub.data())->OnClose = nullptr;
}

void MainWindow::BuildMenus()
{
    QMenu* file = fileMenu_ = menuBar()->addMenu("&File");
    QAction* open = file->addAction("&Open...", this, [this] { OpenWithDialog(); });
    open->setShortcut(QKeySequence::Open);
    QAction* save = file->addAction("Save &As...", this, [this] { SaveWithDialog(); });
    save->setShortcut(QKeySequence::SaveAs);
    QAction* close = file->addAction("&Close", this, [this] { CloseHostWindow(ActiveWindow()); });
    close->setShortcut(QKeySequence::Close);
    // Kept as the insertion point for plug-in entries, so that Exit stays last in the File menu.
    exitSeparator_ = file->addSeparator();
    QAction* quit = file->addAction("E&xit", this, [this] { this->close(); });
    quit->setShortcut(QKeySequence::Quit);

    QMenu* edit = editMenu_ = menuBar()->addMenu("&Edit");
    // An action group is exclusive by default: checking one tool unchecks the others.
    tools_ = new QActionGroup(this);
    const struct {
        EditTool tool;
        const char* text;
        const char* key;
    } tools[] = {{EditTool::Select, "&Select", "S"}, {EditTool::Line, "Draw &Line", "L"}, {EditTool::Region, "Draw &Region", "R"}};
    for (const auto& t : tools) {
        QAction* a = edit->addAction(t.text);
        a->setCheckable(true);
        a->setShortcut(QKeySequence(t.key));
        a->setChecked(t.tool == tool_);
        tools_->addAction(a);
        const EditTool tool = t.tool;
        // Connected to triggered, which setChecked does not emit, so SetTool can check the action
        // without being called again.
        connect(a, &QAction::triggered, this, [this, tool] { SetTool(tool); });
        toolActions_[t.tool] = a;
    }
    edit->addSeparator();
    QAction* del = edit->addAction("&Delete Object", this, [this] { DeleteSelectedObject(); });
    del->setShortcut(QKeySequence::Delete);
    edit->addAction("Line &Colour...", this, [this] { ChooseLineColor(); });

    QMenu* view = viewMenu_ = menuBar()->addMenu("&View");
    view->addAction("Zoom &In", QKeySequence::ZoomIn, this, [this] { Zoom(+1); });
    view->addAction("Zoom &Out", QKeySequence::ZoomOut, this, [this] { Zoom(-1); });
    view->addAction("&Actual Size", QKeySequence("Ctrl+0"), this, [this] { Zoom(0); });
    view->addSeparator();
    attributesAction_ = view->addAction("A&ttributes");
    attributesAction_->setCheckable(true);
    // The toggled signal also fires when the program changes the check mark, which is why
    // SyncEditControls blocks it.
    connect(attributesAction_, &QAction::toggled, this, [this](bool on) {
        if (ImageWindow* w = ActiveImageWindow()) w->SetAttributesVisible(on);
    });

    windowMenu_ = menuBar()->addMenu("&Window");
    pluginAnchor_ = windowMenu_->menuAction();
    // Rebuilt at each showing, because windows, captions and the current window may have changed
    // since the last one.
    connect(windowMenu_, &QMenu::aboutToShow, this, [this] { FillWindowMenu(); });
    FillWindowMenu();

    QToolBar* bar = addToolBar("Objects");
    bar->setObjectName("objects");
    // The tool bar shares the menu's actions, so the check marks of both agree without further
    // code.
    for (const auto& t : tools) bar->addAction(toolActions_[t.tool]);
    bar->addSeparator();
    bar->addWidget(new QLabel(" Line width "));
    lineWidth_ = new QDoubleSpinBox;
    lineWidth_->setRange(0, 1000);
    lineWidth_->setDecimals(1);
    lineWidth_->setSingleStep(1);
    lineWidth_->setToolTip("Width of the selected line, in image pixels");
    bar->addWidget(lineWidth_);
    connect(lineWidth_, &QDoubleSpinBox::valueChanged, this, [this](double v) {
        // setValue emits valueChanged too. Without this test, merely selecting a line would write
        // the rounded display value back: a width of 2.34 would become 2.3.
        if (syncing_) return;
        if (ImageWindow* w = ActiveImageWindow()) w->View()->Editor().SetSelectedLineWidth(static_cast<float>(v));
    });
    bar->addAction("Colour...", this, [this] { ChooseLineColor(); });
}

// Builds the menu from nothing: the area commands, the plug-ins' "Window" category from
// windowPlan_, then one checkable entry per sub-window in order of window number.
void MainWindow::FillWindowMenu()
{
    windowMenu_->clear();
    windowMenu_->addAction("&Cascade", area_, &QMdiArea::cascadeSubWindows);
    windowMenu_->addAction("&Tile", area_, &QMdiArea::tileSubWindows);
    std::vector<QAction*> added;  // owned by the menu: cleared with it at the next showing
    for (const PluginMenu& p : windowPlan_) {
        windowMenu_->addSeparator();
        AddPluginNodes(windowMenu_, p, nullptr, added);
    }
    windowMenu_->addSeparator();
    const int current = model_.GetCurrentWindow();
    int n = 0;
    for (const auto& [window, sub] : subs_) {
        if (!sub) continue;
        const ImageWindow* w = FindWindow(window);
        ++n;
        // The first nine windows get a digit as their access key, "&1 " to "&9 "; the tenth reads
        // "10 " without one.
        QString text = n < 10 ? QString("&%1 ").arg(n) : QString("%1 ").arg(n);
        text += Q(MenuText(w ? w->Caption() : std::string()));
        QAction* a = windowMenu_->addAction(text);
        a->setCheckable(true);
        a->setChecked(window == current);
        // A plain copy, because a lambda cannot capture a structured binding before C++20.
        const int number = window;
        connect(a, &QAction::triggered, this, [this, number] { ActivateWindow(number); });
    }
}

// Failures are reported after the menus are built, so the entries of the plug-ins that did load
// are in place while the message box is open.
int MainWindow::LoadPlugins(const std::string& folder)
{
    const int loaded = loader_.LoadFolder(folder);
    BuildPluginMenus();
    ReportPluginErrors();
    return loaded;
}

// The comparison is exact and case-sensitive: "File" goes into the host's menu, while "file" gets
// a menu of its own.
QMenu* MainWindow::HostMenuNamed(const std::string& category) const
{
    if (category == "File") return fileMenu_;
    if (category == "Edit") return editMenu_;
    if (category == "View") return viewMenu_;
    if (category == "Window") return windowMenu_;
    return nullptr;
}

// Plans the menus afresh from the loader's entries instead of keeping a table. A host menu is
// therefore answered only if the plan has a category of that name. Other menus are found by their
// title, which must go through MenuText first because BuildPluginMenus set it that way.
QMenu* MainWindow::PluginMenuOf(const std::string& category) const
{
    for (const PluginMenu& p : PlanPluginMenus(loader_.GetMenuEntries())) {
        if (p.title != category) continue;
        if (QMenu* host = HostMenuNamed(category)) return host;
        for (QMenu* m : pluginMenus_)
            if (m->title() == QString::fromStdString(MenuText(category))) return m;
    }
    return nullptr;
}

// A node with an entry number of 0 or more becomes an action; one with a negative number becomes a
// submenu of its items. The list added receives the top-level actions, a submenu being represented
// by its menuAction, so that the caller can take them out again. Items inside a submenu are its
// children and go with it.
void MainWindow::AddPluginNodes(QMenu* menu, const PluginMenu& plan, QAction* before, std::vector<QAction*>& added)
{
    auto entryAction = [this](const std::string& title, int entry, QObject* parent) {
        auto* a = new QAction(Q(MenuText(title)), parent);
        connect(a, &QAction::triggered, this, [this, entry] { RunEntry(entry); });
        return a;
    };
    for (const PluginMenuNode& node : plan.nodes) {
        if (node.entry >= 0) {
            QAction* a = entryAction(node.title, node.entry, menu);
            menu->insertAction(before, a);
            added.push_back(a);
            continue;
        }
        auto* sub = new QMenu(Q(MenuText(node.title)), menu);
        for (const PluginMenuItem& item : node.items) sub->addAction(entryAction(item.title, item.entry, sub));
        menu->insertMenu(before, sub);
        added.push_back(sub->menuAction());
    }
}

// Can be called again: it first takes out what the previous call filed, then files the loader's
// current entries.
void MainWindow::BuildPluginMenus()
{
    for (QMenu* m : pluginMenus_) {
        // Taken off the menu bar at once, since deleteLater leaves the menu alive until control
        // returns to the event loop.
        menuBar()->removeAction(m->menuAction());
        m->deleteLater();
    }
    pluginMenus_.clear();
    for (QAction* a : mergedActions_) {
        // A submenu's action belongs to the submenu, so the menu is deleted and takes the action
        // along. Separators and plain entries are deleted themselves.
        if (QMenu* sub = a->menu()) sub->deleteLater();
        else a->deleteLater();
        // The list does not record which host menu holds the action; removing it from a menu that
        // lacks it does nothing.
        for (QMenu* host : {fileMenu_, editMenu_, viewMenu_}) host->removeAction(a);
    }
    mergedActions_.clear();
    windowPlan_.clear();

    for (const PluginMenu& p : PlanPluginMenus(loader_.GetMenuEntries())) {
        QMenu* host = HostMenuNamed(p.title);
        if (host == windowMenu_) {
            // Kept as a plan instead of being inserted, because FillWindowMenu clears the menu and
            // would lose the actions.
            windowPlan_.push_back(p);
        } else if (host) {
            QAction* before = host == fileMenu_ ? exitSeparator_ : nullptr;
            // The separator is recorded with the entries, so a rebuild removes it as well.
            mergedActions_.push_back(host->insertSeparator(before));
            AddPluginNodes(host, p, before, mergedActions_);
        } else {
            auto* menu = new QMenu(Q(MenuText(p.title)), this);
            // Not kept: these actions belong to the new menu and go when pluginMenus_ is cleaned
            // up.
            std::vector<QAction*> added;
            AddPluginNodes(menu, p, nullptr, added);
            menuBar()->insertMenu(pluginAnchor_, menu);
            pluginMenus_.push_back(menu);
        }
    }
    FillWindowMenu();
}

// Reports whatever the result is, since failures are recognised by the loader's error list and not
// by the return value.
bool MainWindow::RunEntry(int entry)
{
    const bool ok = loader_.Run(entry);
    ReportPluginErrors();
    return ok;
}

// Reports after the release, so that failures recorded while plug-ins are being released are shown
// too.
void MainWindow::Shutdown()
{
    loader_.ReleaseAll();
    ReportPluginErrors();
}

// Shows the errors from index errorsShown_ on in one box. With 2 already shown and 5 recorded, the
// box lists errors[2] to errors[4]. The message box runs its own event loop, in which more errors
// can arrive; the loop then shows those in a further box.
void MainWindow::ReportPluginErrors()
{
    if (reporting_) return;  // a report is open; it shows the later ones when it is closed
    reporting_ = true;
    while (loader_.GetErrors().size() > errorsShown_) {
        const auto& errors = loader_.GetErrors();
        std::string text = "A plug-in failed:";
        for (size_t i = errorsShown_; i < errors.size(); ++i) text += "\n" + errors[i];
        // Advanced before the box opens, so an error that arrives meanwhile counts as new.
        errorsShown_ = errors.size();
        vcl::ShowMessageBox(text, kCaption, mtError, mbOK);
    }
    reporting_ = false;
}

void MainWindow::ShowError(const std::string& text) { vcl::ShowMessageBox(text, kCaption, mtError, mbOK); }

// The new window's notice may already have added the sub-window; AddSubWindow then does nothing,
// so the call covers both cases.
int MainWindow::OpenFile(const std::string& path)
{
    int window = -1;
    try {
        window = OpenImageFile(model_, path);
    } catch (const std::exception& e) {
        ShowError(e.what());
        return -1;
    }
    AddSubWindow(window);
    ActivateWindow(window);
    return window;
}

bool MainWindow::SaveWindow(int window, const std::string& path)
{
    try {
        SaveImageFile(model_, window, path);
    } catch (const std::exception& e) {
        ShowError(e.what());
        return false;
    }
    return true;
}

void MainWindow::OpenWithDialog()
{
    TOpenDialog dialog(nullptr);
    dialog.SetTitle("Open Image");
    dialog.SetFilter(kOpenFilter);
    // Adds to the dialog's default options instead of replacing them.
    dialog.SetOptions(dialog.Options() | ofFileMustExist);
    if (dialog.Execute()) OpenFile(dialog.FileName());
}

void MainWindow::SaveWithDialog()
{
    // Fixed before the dialog opens, so the image saved is the one that was active when the
    // command was given.
    const int window = ActiveWindow();
    if (window < 0) {
        ShowError("No image window is selected");
        return;
    }
    TSaveDialog dialog(nullptr);
    dialog.SetTitle("Save Image As");
    dialog.SetFilter(kSaveFilter);
    dialog.SetDefaultExt("xml");
    dialog.SetOptions(dialog.Options() | ofOverwritePrompt);
    const std::string name = model_.GetFileName(window);
    // Appends to the whole name instead of replacing its extension: "cells.tif" is suggested as
    // "cells.tif.xml".
    if (!name.empty()) dialog.SetFileName(name + ".xml");
    if (dialog.Execute()) SaveWindow(window, dialog.FileName());
}

// The model decides: if it refuses, the sub-window stays. DropSubWindow finds nothing to do if a
// view notice has already removed the view.
bool MainWindow::CloseHostWindow(int window)
{
    if (!model_.CloseWindow(window)) return false;
    DropSubWindow(window);
    return true;
}

// The entry is erased before close is called, so that lookups made during the close no longer find
// the window. OnClose is cleared because the model window is already gone and must not be closed
// again.
void MainWindow::DropSubWindow(int window)
{
    auto it = subs_.find(window);
    if (it == subs_.end()) return;
    QPointer<QMdiSubWindow> sub = it->second;
    subs_.erase(it);
    if (sub) {
        static_cast<HostSubWindow*>(sub.data())->OnClose = nullptr;
        sub->close();
    }
    SyncEditControls();
}

// A notice carries just a window number, so the case is found by comparison: unknown to the model
// means closed, without a sub-window means new, and anything else means changed.
void MainWindow::OnViewNotice(int window)
{
    if (!model_.IsWindow(window)) {
        DropSubWindow(window);
        return;
    }
    auto it = subs_.find(window);
    if (it == subs_.end() || !it->second) {
        AddSubWindow(window);
        ActivateWindow(window);
        return;
    }
    if (ImageWindow* w = FindWindow(window)) {
        // Refits only when Sync answers true; after other notices a size chosen by the user is
        // kept.
        if (w->Sync()) FitSubWindow(it->second);
        it->second->setWindowTitle(Q(w->Caption()));
    }
    if (window == ActiveWindow()) SyncEditControls();
}

// Does nothing for a window that already has a view or that the model does not know, so callers
// need not check.
void MainWindow::AddSubWindow(int window)
{
    if (FindSubWindow(window) || !model_.IsWindow(window)) return;
    auto* content = new ImageWindow(model_, window);
    // The tool is common to all windows, so a new editor starts with the one now chosen.
    content->View()->Editor().SetTool(tool_);
    content->View()->OnPixel = [this](const std::string& text) { pixel_->setText(Q(text)); };
    content->View()->OnEdited = [this] { SyncEditControls(); };
    content->View()->OnObjectMenu = [this](QPoint global) { ShowObjectMenu(global); };
    auto* sub = new HostSubWindow;
    sub->setWidget(content);
    // Closing deletes the sub-window; the QPointer held in subs_ then reads as null.
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWindowTitle(Q(content->Caption()));
    // The entry must go before the model closes the window. Otherwise a notice sent from
    // CloseWindow would lead DropSubWindow to close this sub-window again and to clear this
    // callback while it runs.
    sub->OnClose = [this, window] {
        subs_.erase(window);
        model_.CloseWindow(window);
        SyncEditControls();
    };
    area_->addSubWindow(sub);
    // Entered before show, so that an activation caused by showing can be matched to its window
    // number in OnActivated.
    subs_[window] = sub;
    FitSubWindow(sub);
    sub->show();
}

// Adds up the view, a margin, the slider row if present and the sub-window's frame, then limits
// the sum to 90 % of the area but not below 220 x 160. In an area of 1000 x 600 a view 2000 wide
// gets a sub-window 900 wide; an area of 200 x 150 still gives 220 x 160.
void MainWindow::FitSubWindow(QMdiSubWindow* sub)
{
    if (!sub) return;
    auto* content = static_cast<ImageWindow*>(sub->widget());
    QSize size = content->View()->size() + QSize(8, 8);
    // Tests isHidden and not isVisible, because AddSubWindow calls this before the sub-window is
    // shown, when nothing in it is visible yet.
    if (!content->FrameSlider()->parentWidget()->isHidden()) size.rheight() += content->FrameSlider()->sizeHint().height() + 6;
    size += sub->size() - sub->contentsRect().size();
    const QSize room = area_->size().isEmpty() ? QSize(800, 600) : area_->size() * 0.9;
    sub->resize(size.expandedTo(QSize(220, 160)).boundedTo(room.expandedTo(QSize(220, 160))));
}

// The cast holds because AddSubWindow, which fills subs_, gives each sub-window an ImageWindow as
// its widget.
ImageWindow* MainWindow::FindWindow(int window) const
{
    QMdiSubWindow* sub = FindSubWindow(window);
    return sub ? static_cast<ImageWindow*>(sub->widget()) : nullptr;
}

// Answers null both for an unknown number and for a sub-window that Qt has already deleted.
QMdiSubWindow* MainWindow::FindSubWindow(int window) const
{
    auto it = subs_.find(window);
    return it != subs_.end() ? it->second.data() : nullptr;
}

bool MainWindow::ActivateWindow(int window)
{
    QMdiSubWindow* sub = FindSubWindow(window);
    if (!sub) return false;
    area_->setActiveSubWindow(sub);
    OnActivated(sub);  // also when the area itself is not active (no window system focus)
    return true;
}

// The model's current window counts only while it has a sub-window here.
int MainWindow::ActiveWindow() const
{
    const int current = model_.GetCurrentWindow();
    return FindSubWindow(current) ? current : -1;
}

ImageWindow* MainWindow::ActiveImageWindow() const { return FindWindow(ActiveWindow()); }

// Looks up the number that belongs to the sub-window and makes it the model's current window, from
// which ActiveWindow reads it back.
void MainWindow::OnActivated(QMdiSubWindow* sub)
{
    // A null activation only means that the application lost the focus: the current window stays.
    if (!sub) return;
    for (const auto& [window, s] : subs_) {
        if (s != sub) continue;
        model_.SetCurrentWindow(window);
        break;
    }
    SyncEditControls();
}

// Copies the model's state into the controls. While syncing_ is set, the width box does not write
// its value back as if the user had typed it.
void MainWindow::SyncEditControls()
{
    ImageWindow* w = ActiveImageWindow();
    syncing_ = true;
    const int line = w ? w->View()->Editor().SelectedLine() : -1;
    lineWidth_->setEnabled(line >= 0);
    if (line >= 0) {
        const auto objects = model_.GetObjects(w->Window());
        // The index needs no further check: SelectedLine has compared it with the number of
        // objects.
        lineWidth_->setValue(objects[static_cast<size_t>(line)].width);
    }
    {
        // This action's handler does not look at syncing_, so its signal is blocked instead.
        const QSignalBlocker block(attributesAction_);
        attributesAction_->setChecked(w && w->AttributesVisible());
    }
    // The zoom is a factor: 2 is shown as "200 %". Without an active window the label is empty.
    zoomLabel_->setText(w ? QString("%1 %").arg(w->View()->Zoom() * 100) : QString());
    syncing_ = false;
}

QAction* MainWindow::ToolAction(EditTool tool) const
{
    auto it = toolActions_.find(tool);
    return it != toolActions_.end() ? it->second : nullptr;
}

// Remembers the tool for windows opened later and hands it to the editors of those already open.
void MainWindow::SetTool(EditTool tool)
{
    tool_ = tool;
    if (QAction* a = ToolAction(tool)) a->setChecked(true);
    for (const auto& [window, sub] : subs_)
        if (ImageWindow* w = FindWindow(window)) w->View()->Editor().SetTool(tool);
}

// Answers false without a selected line, after a message, and also when the dialog is cancelled.
// The dialog starts with the line's present colour.
bool MainWindow::ChooseLineColor()
{
    ImageWindow* w = ActiveImageWindow();
    const int line = w ? w->View()->Editor().SelectedLine() : -1;
    if (line < 0) {
        ShowError("Please select a line");
        return false;
    }
    TColorDialog dialog(nullptr);
    dialog.SetColor(model_.GetObjects(w->Window())[static_cast<size_t>(line)].color);
    if (!dialog.Execute()) return false;
    return w->View()->Editor().SetSelectedLineColor(dialog.Color());
}

void MainWindow::ShowObjectMenu(QPoint global)
{
    // At most one object menu is open. The pointer turns null by itself when the closed menu is
    // deleted.
    if (objectMenu_) objectMenu_->close();
    ImageWindow* w = ActiveImageWindow();
    if (!w) return;
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction("&Delete Object", this, [this] { DeleteSelectedObject(); });
    if (w->View()->Editor().SelectedLine() >= 0) menu->addAction("Line &Colour...", this, [this] { ChooseLineColor(); });
    objectMenu_ = menu;
    // popup returns at once, unlike exec, so the menu must live on the heap and delete itself on
    // closing.
    menu->popup(global);
}

bool MainWindow::DeleteSelectedObject()
{
    ImageWindow* w = ActiveImageWindow();
    if (!w || !w->View()->Editor().DeleteSelected()) return false;
    SyncEditControls();
    return true;
}

// Refits the sub-window after the change, so it follows the new size of the picture.
void MainWindow::Zoom(int direction)
{
    ImageWindow* w = ActiveImageWindow();
    if (!w) return;
    ImageView* view = w->View();
    view->SetZoom(direction == 0 ? 1 : ViewMapping::NextZoom(view->Zoom(), direction));
    FitSubWindow(FindSubWindow(w->Window()));
    SyncEditControls();
}

void MainWindow::closeEvent(QCloseEvent* e)
{
    // Ends the event loop whatever plug-in windows are open: Qt's quit would ask every window
    // to close, and a form answers by hiding (or, without a system menu, refuses).
    e->accept();
    // Makes app.exec return in main, which then calls Shutdown; closing the window alone would not
    // end the loop, as quitting on the last closed window is switched off there.
    QCoreApplication::exit(0);
}
