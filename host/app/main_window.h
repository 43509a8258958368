// The main window of the host application: the plug-ins' menus filed under their categories, one
// sub-window per open host window (kept in step with the model through its view notices), the
// File, Edit, View and Window menus, the object tools and the status bar. The user's active
// sub-window is the model's current window. Whatever a plug-in lets escape a call is reported
// in a message box.
#pragma once

#include "host/app/object_editor.h"
#include "host/app/plugin_menus.h"

#include <QMainWindow>
#include <QMenu>
#include <QPointer>

#include <map>
#include <string>
#include <vector>

class HostModel;
class ImageWindow;
class PluginLoader;
class QAction;
class QActionGroup;
class QDoubleSpinBox;
class QLabel;
class QMdiArea;
class QMdiSubWindow;

class MainWindow : public QMainWindow {
public:
    MainWindow(HostModel& model, PluginLoader& loader, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Loads the plug-ins of the folder and files their entries in the menu bar; returns how many
    // plug-ins were loaded.
    int LoadPlugins(const std::string& folder);
    // Runs the loader's menu entry (owner: the Application object).
    bool RunEntry(int entry);
    // Releases every plug-in (once); the libraries stay loaded.
    void Shutdown();

    // File operations; failures are shown in a message box and answer -1 / false.
    int OpenFile(const std::string& path);
    bool SaveWindow(int window, const std::string& path);
    bool CloseHostWindow(int window);
    void OpenWithDialog();
    void SaveWithDialog();

    ImageWindow* FindWindow(int window) const;
    QMdiSubWindow* FindSubWindow(int window) const;
    bool ActivateWindow(int window);
    // The sub-window the user works in (-1: none); the model's current window follows it.
    int ActiveWindow() const;
    QMdiArea* Area() const { return area_; }

    // The plug-in menus of their own, in menu-bar order. A category named like one of the host's
    // menus ("File", "Edit", "View", "Window") is filed into that menu instead.
    const std::vector<QMenu*>& PluginMenus() const { return pluginMenus_; }
    // The menu that holds a category's entries (null: no such category).
    QMenu* PluginMenuOf(const std::string& category) const;
    QMenu* FileMenu() const { return fileMenu_; }
    QMenu* WindowMenu() const { return windowMenu_; }
    QAction* ToolAction(EditTool tool) const;
    void SetTool(EditTool tool);
    QDoubleSpinBox* LineWidthBox() const { return lineWidth_; }
    QLabel* PixelLabel() const { return pixel_; }
    bool ChooseLineColor();
    bool DeleteSelectedObject();
    void Zoom(int direction);  // +1 in, -1 out, 0 actual size
    // The menu shown last for an object (right button), while it is open.
    QMenu* ObjectMenu() const { return objectMenu_; }

    // Shows the plug-in failures the loader recorded since the last report.
    void ReportPluginErrors();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void BuildMenus();
    void BuildPluginMenus();
    QMenu* HostMenuNamed(const std::string& category) const;
    // Adds the category's entries to the menu in front of before (null: at the end).
    void AddPluginNodes(QMenu* menu, const PluginMenu& plan, QAction* before, std::vector<QAction*>& added);
    void FillWindowMenu();
    void OnViewNotice(int window);
    void AddSubWindow(int window);
    void DropSubWindow(int window);  // the view of a window the model has closed
    void FitSubWindow(QMdiSubWindow* sub);
    void OnActivated(QMdiSubWindow* sub);
    void SyncEditControls();
    void ShowObjectMenu(QPoint global);
    ImageWindow* ActiveImageWindow() const;
    void ShowError(const std::string& text);

    HostModel& model_;
    PluginLoader& loader_;
    QMdiArea* area_ = nullptr;
    std::map<int, QPointer<QMdiSubWindow>> subs_;
    std::vector<QMenu*> pluginMenus_;
    std::vector<QAction*> mergedActions_;  // plug-in entries filed into the host's menus
    std::vector<PluginMenu> windowPlan_;  // the "Window" category, added at each showing
    QMenu* fileMenu_ = nullptr;
    QMenu* editMenu_ = nullptr;
    QMenu* viewMenu_ = nullptr;
    QAction* exitSeparator_ = nullptr;
    QMenu* windowMenu_ = nullptr;
    QAction* pluginAnchor_ = nullptr;  // plug-in menus go in front of it
    QActionGroup* tools_ = nullptr;
    std::map<EditTool, QAction*> toolActions_;
    QAction* attributesAction_ = nullptr;
    QPointer<QMenu> objectMenu_;
    QDoubleSpinBox* lineWidth_ = nullptr;
    QLabel* pixel_ = nullptr;
    QLabel* zoomLabel_ = nullptr;
    EditTool tool_ = EditTool::Select;
    int viewListener_ = 0;
    int eventListener_ = 0;
    size_t errorsShown_ = 0;
    bool reporting_ = false;
    bool syncing_ = false;
};
