// The host application's main window, offscreen: plug-in menus from the real plug-ins, windows
// from TIFF and host image files, lines drawn with the mouse, events forwarded to plug-ins from
// the event loop, failures of plug-ins in message boxes, closing windows, series, attributes,
// and a picture of the main window for a person to look at.
#include "host/app/image_view.h"
#include "host/app/image_window.h"
#include "host/app/main_window.h"
#include "host/host_files.h"
#include "host/host_model.h"
#include "host/host_proxy.h"
#include "host/plugin_loader.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/Testing.h"
#include "tests/host/app/app_test_util.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QSlider>
#include <QTableWidget>

#include <cmath>
#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {

void Mouse(QWidget* w, QEvent::Type type, QPointF pos, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent e(type, pos, w->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// Presses at the image point a, moves in steps and releases at b, as a user drags.
void DragInImage(ImageView* view, QPointF a, QPointF b)
{
    const ViewMapping m = view->Mapping();
    Mouse(view, QEvent::MouseButtonPress, m.ToWidget(a), Qt::LeftButton, Qt::LeftButton);
    for (int i = 1; i <= 4; ++i)
        Mouse(view, QEvent::MouseMove, m.ToWidget(a + (b - a) * (i / 4.0)), Qt::NoButton, Qt::LeftButton);
    Mouse(view, QEvent::MouseButtonRelease, m.ToWidget(b), Qt::LeftButton, Qt::NoButton);
}

QAction* FindAction(QMenu* menu, const QString& text)
{
    for (QAction* a : menu->actions())
        if (a->text() == text) return a;
    return nullptr;
}

bool Told(const std::string& part)
{
    for (const auto& q : vcl::testing::asked())
        if (q.kind == vcl::testing::QuestionKind::Message && q.text.find(part) != std::string::npos) return true;
    return false;
}

// A rows x cols image whose value is its row number times 10 plus its column.
VqFloatMatrix RowImage(int cols, int rows)
{
    VqFloatMatrix m(cols, rows);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) m.GetData()[r * cols + c] = static_cast<float>(10 * r + c);
    return m;
}

class AppWindowTest : public ::testing::Test {
protected:
    void SetUp() override { vcl::testing::Reset(); }
    void TearDown() override { vcl::testing::Reset(); }

    // Runs the model's posted work and Qt's events until both are quiet.
    void Pump()
    {
        for (int i = 0; i < 4; ++i) {
            model.PumpEvents();
            QCoreApplication::processEvents();
        }
    }
    std::string WriteTiff(const std::string& dir, int cols, int rows)
    {
        std::vector<uint16_t> samples;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) samples.push_back(static_cast<uint16_t>(10 * r + c));
        const std::string path = dir + "rows.tif";
        EXPECT_TRUE(apptest::WriteTiff(path, cols, rows, 1, SAMPLEFORMAT_UINT, samples));
        return path;
    }

    HostModel model;
    PluginLoader loader{model};
    MainWindow window{model, loader};
};

TEST_F(AppWindowTest, StartsLoadsThePluginsAndFilesTheirEntriesUnderTheirCategories)
{
    const std::string folder = apptest::BinaryDir() + "/bin/plugins";
    int libraries = 0;
    for (const auto& f : std::filesystem::directory_iterator(folder))
        libraries += f.path().extension() == ".so" && f.path().filename().string().rfind("lib", 0) == 0;
    ASSERT_GE(libraries, 1) << folder;
    EXPECT_EQ(window.LoadPlugins(folder), libraries);
    EXPECT_TRUE(vcl::testing::asked().empty()) << vcl::testing::asked().front().text;

    // Every entry sits in its category's menu (in its sub-category's sub-menu), titled by GetName.
    const auto& entries = loader.GetMenuEntries();
    ASSERT_FALSE(entries.empty());
    for (const PluginMenuEntry& e : entries) {
        SCOPED_TRACE(e.title);
        QMenu* menu = window.PluginMenuOf(e.category);
        ASSERT_NE(menu, nullptr) << e.category;
        EXPECT_EQ(menu->title().remove('&'), QString::fromStdString(e.category));
        if (!e.subCategory.empty()) {
            QAction* sub = FindAction(menu, QString::fromStdString(e.subCategory));
            ASSERT_TRUE(sub && sub->menu());
            menu = sub->menu();
        }
        EXPECT_NE(FindAction(menu, QString::fromStdString(e.title)), nullptr);
    }
    if (std::filesystem::exists(folder + "/libzorv2.so")) {
        QMenu* holography = nullptr;
        for (QMenu* m : window.PluginMenus())
            if (m->title() == "Holography") holography = m;
        ASSERT_NE(holography, nullptr);
        EXPECT_NE(FindAction(holography, "ZORV (Simulation for holography)"), nullptr);
    }
    // The plug-in menus of their own stand between View and Window.
    const auto bar = window.menuBar()->actions();
    ASSERT_EQ(bar.size(), static_cast<qsizetype>(4 + window.PluginMenus().size()));
    EXPECT_EQ(bar[2]->text(), "&View");
    EXPECT_EQ(bar[3], window.PluginMenus().front()->menuAction());
    EXPECT_EQ(bar.back(), window.WindowMenu()->menuAction());
}

TEST_F(AppWindowTest, CategoriesNamedLikeTheHostsMenusAreFiledIntoThem)
{
    EXPECT_EQ(window.LoadPlugins(PEXA_TEST_PLUGIN_DIR), 1);
    EXPECT_TRUE(window.PluginMenus().empty());
    // "File": in the File menu, in front of Exit; the sub-category is a sub-menu there.
    QMenu* file = window.FileMenu();
    EXPECT_EQ(window.PluginMenuOf("File"), file);
    const auto items = file->actions();
    const auto open = std::find_if(items.begin(), items.end(), [](QAction* a) { return a->text() == "Open Test"; });
    const auto exit = std::find_if(items.begin(), items.end(), [](QAction* a) { return a->text() == "E&xit"; });
    ASSERT_NE(open, items.end());
    ASSERT_NE(exit, items.end());
    EXPECT_LT(open, exit);
    QAction* sub = FindAction(file, "Export Images");
    ASSERT_TRUE(sub && sub->menu());
    EXPECT_NE(FindAction(sub->menu(), "Export Test"), nullptr);
    // "Window": in the Window menu, also after the menu is filled again for showing.
    EXPECT_EQ(window.PluginMenuOf("Window"), window.WindowMenu());
    emit window.WindowMenu()->aboutToShow();
    emit window.WindowMenu()->aboutToShow();
    QAction* profile = FindAction(window.WindowMenu(), "Line profile");
    ASSERT_NE(profile, nullptr);
    profile->trigger();
    Pump();
    ASSERT_EQ(model.GetWindowList().size(), 1u);
    EXPECT_EQ(model.GetTitle(model.GetWindowList()[0]), "run 0");
    // The new window is in the list below the plug-in's entry.
    emit window.WindowMenu()->aboutToShow();
    EXPECT_NE(FindAction(window.WindowMenu(), "&1 run 0"), nullptr);
    EXPECT_NE(FindAction(window.WindowMenu(), "Line profile"), nullptr);
    FindAction(sub->menu(), "Export Test")->trigger();
    Pump();
    EXPECT_EQ(model.GetTitle(model.GetWindowList().back()), "run 2");
}

TEST_F(AppWindowTest, OpeningATiffAndAnXmlMatrixFileMakesWindowsWithThoseImages)
{
    const std::string dir = apptest::ScratchDir("window_open");
    const std::string tiff = WriteTiff(dir, 5, 3);
    const VqFloatMatrix pattern = RowImage(4, 6);
    SaveHostImageFile(dir + "pattern.xml", pattern);

    const int a = window.OpenFile(tiff);
    vcl::testing::answers().File(dir + "pattern.xml");
    window.OpenWithDialog();
    Pump();
    const std::vector<int> windows = model.GetWindowList();
    ASSERT_EQ(windows.size(), 2u);
    EXPECT_EQ(windows[0], a);
    const int b = windows[1];
    EXPECT_EQ(window.Area()->subWindowList().size(), 2);
    ASSERT_NE(window.FindWindow(a), nullptr);
    ASSERT_NE(window.FindWindow(b), nullptr);
    EXPECT_EQ(window.FindSubWindow(a)->windowTitle(), "rows.tif");
    EXPECT_EQ(window.FindSubWindow(b)->windowTitle(), "pattern.xml");
    const auto ia = model.GetImage(a), ib = model.GetImage(b);
    ASSERT_EQ(ia->GetColSize(), 5);
    ASSERT_EQ(ia->GetRowSize(), 3);
    const VqFloatMatrix expected = RowImage(5, 3);  // TIFF row 0 is matrix row 0
    for (int i = 0; i < 15; ++i) EXPECT_EQ(ia->GetData()[i], expected.GetData()[i]);
    ASSERT_EQ(ib->GetCount(), pattern.GetCount());
    for (int i = 0; i < pattern.GetCount(); ++i) EXPECT_EQ(ib->GetData()[i], pattern.GetData()[i]);
    // The display bitmap is the grey picture: black at the minimum (row 0, drawn at the bottom).
    const QImage& picture = model.GetBitmap(b)->Image();
    ASSERT_EQ(picture.size(), QSize(4, 6));
    EXPECT_EQ(picture.pixelColor(0, 5), QColor(0, 0, 0));
    EXPECT_EQ(picture.pixelColor(3, 0), QColor(255, 255, 255));

    // The window opened last is the current one, and the window list says so.
    EXPECT_EQ(model.GetCurrentWindow(), b);
    EXPECT_EQ(window.ActiveWindow(), b);
    emit window.WindowMenu()->aboutToShow();
    QAction* itemA = FindAction(window.WindowMenu(), "&1 rows.tif");
    QAction* itemB = FindAction(window.WindowMenu(), "&2 pattern.xml");
    ASSERT_TRUE(itemA && itemB);
    EXPECT_FALSE(itemA->isChecked());
    EXPECT_TRUE(itemB->isChecked());
    itemA->trigger();
    EXPECT_EQ(model.GetCurrentWindow(), a);

    // A file that is no image: a message names it, no window is made.
    std::ofstream(dir + "notes.xml") << "<notes/>";
    EXPECT_EQ(window.OpenFile(dir + "notes.xml"), -1);
    EXPECT_TRUE(Told("notes.xml"));
    EXPECT_EQ(model.GetWindowList().size(), 2u);
    EXPECT_EQ(model.GetCurrentWindow(), a);

    // Save as the host image file: the file holds the image, the window takes its name.
    EXPECT_TRUE(window.SaveWindow(a, dir + "copy.xml"));
    const VqFloatMatrix back = LoadHostImageFile(dir + "copy.xml");
    ASSERT_EQ(back.GetCount(), 15);
    EXPECT_EQ(back.GetData()[14], expected.GetData()[14]);
    Pump();
    EXPECT_EQ(window.FindSubWindow(a)->windowTitle(), "copy.xml");
}

TEST_F(AppWindowTest, ALineDrawnWithTheMouseIsInTheModelWithItsEnds)
{
    const std::string dir = apptest::ScratchDir("window_line");
    const int w = window.OpenFile(WriteTiff(dir, 20, 10));
    Pump();
    ImageView* view = window.FindWindow(w)->View();
    window.SetTool(EditTool::Line);
    DragInImage(view, QPointF(2, 3), QPointF(15, 7));
    Pump();
    const auto objects = model.GetObjects(w);
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_EQ(objects[0].type, HostObject::Line);
    EXPECT_EQ(objects[0].x1, 2);
    EXPECT_EQ(objects[0].y1, 3);
    EXPECT_EQ(objects[0].x2, 15);
    EXPECT_EQ(objects[0].y2, 7);
    // Through the plug-ins' interface the same ends.
    HostProxy host(model);
    ASSERT_TRUE(host.SelectWindow(w));
    ASSERT_EQ(host.GetLineCount(), 1);
    host.SelectLine(0);
    float x1, y1, x2, y2;
    host.GetLineEnds(&x1, &y1, &x2, &y2);
    EXPECT_EQ(QPointF(x1, y1), QPointF(2, 3));
    EXPECT_EQ(QPointF(x2, y2), QPointF(15, 7));

    // The status bar shows the pixel under the mouse: row 7 of the data is 2 rows below the top.
    EXPECT_EQ(window.PixelLabel()->text(), "x = 15, y = 7: 85");
    Mouse(view, QEvent::MouseMove, QPointF(0.5, view->height() - 0.5), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(window.PixelLabel()->text(), "x = 0, y = 0: 0");

    // The new line is selected: its width and colour are edited from the tool bar.
    QDoubleSpinBox* width = window.LineWidthBox();
    ASSERT_TRUE(width->isEnabled());
    EXPECT_EQ(width->value(), 1);
    width->setValue(4);
    EXPECT_EQ(model.GetObjects(w)[0].width, 4);
    vcl::testing::answers().Color(clLime);
    EXPECT_TRUE(window.ChooseLineColor());
    EXPECT_EQ(model.GetObjects(w)[0].color, clLime);

    // Dragging the first end moves it; Delete removes the line.
    window.SetTool(EditTool::Select);
    DragInImage(view, QPointF(2, 3), QPointF(4, 0));
    EXPECT_EQ(model.GetObjects(w)[0].x1, 4);
    EXPECT_EQ(model.GetObjects(w)[0].y1, 0);
    EXPECT_EQ(model.GetObjects(w)[0].x2, 15);
    EXPECT_TRUE(window.DeleteSelectedObject());
    EXPECT_TRUE(model.GetObjects(w).empty());

    // The right button on a line selects it and offers to delete it.
    model.AddLine(w, 1, 1, 18, 1);
    model.SetSelectedObject(w, -1);
    const QPointF on = view->Mapping().ToWidget(QPointF(9, 1));
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, on.toPoint(), view->mapToGlobal(on.toPoint()));
    QApplication::sendEvent(view, &menuEvent);
    EXPECT_EQ(model.GetSelectedObject(w), 0);
    ASSERT_NE(window.ObjectMenu(), nullptr);
    QAction* remove = FindAction(window.ObjectMenu(), "&Delete Object");
    ASSERT_NE(remove, nullptr);
    EXPECT_NE(FindAction(window.ObjectMenu(), "Line &Colour..."), nullptr);
    remove->trigger();
    EXPECT_TRUE(model.GetObjects(w).empty());
    window.ObjectMenu()->close();
    // Off every object there is no menu.
    Pump();
    QContextMenuEvent offEvent(QContextMenuEvent::Mouse, on.toPoint(), view->mapToGlobal(on.toPoint()));
    QApplication::sendEvent(view, &offEvent);
    EXPECT_EQ(window.ObjectMenu(), nullptr);
    Pump();
    EXPECT_FALSE(width->isEnabled());
    EXPECT_FALSE(window.ChooseLineColor());  // no line: the user is told
    EXPECT_TRUE(Told("Please select a line"));
}

#ifdef HOST_TEST_PLUGIN_DIR
TEST_F(AppWindowTest, PluginsGetTheirEventsFromTheEventLoopAndTheirFailuresAreReported)
{
    // The folder also holds a library without the export and one whose Init fails; the
    // plug-in's GetName throws once.
    EXPECT_EQ(window.LoadPlugins(HOST_TEST_PLUGIN_DIR), 1);
    EXPECT_TRUE(Told("no GetPexaDLLFunc00 export"));
    EXPECT_TRUE(Told("Init: no licence"));
    EXPECT_TRUE(Told("GetName: no sub-category"));
    ASSERT_EQ(window.PluginMenus().size(), 1u);
    QMenu* test = window.PluginMenus()[0];
    EXPECT_EQ(test->title(), "Test");
    QAction* sub = FindAction(test, "Sub");
    ASSERT_TRUE(sub && sub->menu());
    QAction* makes = FindAction(sub->menu(), "Makes window");
    ASSERT_NE(makes, nullptr);

    // Each throwing Run ends in a message box, and the host goes on.
    struct {
        const char* entry;
        const char* told;
    } throwing[] = {{"Throws logic_error", "Please select window"}, {"Throws text", "DataError"}, {"Throws int", "unknown exception"}};
    for (const auto& t : throwing) {
        SCOPED_TRACE(t.entry);
        QAction* a = FindAction(test, t.entry);
        ASSERT_NE(a, nullptr);
        vcl::testing::Reset();
        a->trigger();
        EXPECT_TRUE(Told(t.told));
    }

    // A window made by the plug-in gets a view; the plug-in's owner is the Application object.
    makes->trigger();
    Pump();
    ASSERT_EQ(model.GetWindowList().size(), 1u);
    const int made = model.GetWindowList()[0];
    ASSERT_NE(window.FindWindow(made), nullptr);
    EXPECT_EQ(window.FindSubWindow(made)->windowTitle(), "owned by Application");

    // Lines drawn, widened and moved on a window reach the plug-in (it counts its events there).
    const std::string dir = apptest::ScratchDir("window_events");
    const int w = window.OpenFile(WriteTiff(dir, 12, 8));
    Pump();
    const double afterOpen = model.GetNumber(w, "events", 0);
    EXPECT_GE(afterOpen, 1);  // the window became the current one
    window.SetTool(EditTool::Line);
    DragInImage(window.FindWindow(w)->View(), QPointF(1, 1), QPointF(10, 6));
    EXPECT_EQ(model.GetNumber(w, "events", 0), afterOpen);  // not inside the mouse handler
    Pump();
    const double afterDraw = model.GetNumber(w, "events", 0);
    EXPECT_GT(afterDraw, afterOpen);
    window.LineWidthBox()->setValue(3);
    Pump();
    EXPECT_GT(model.GetNumber(w, "events", 0), afterDraw);

    // A plug-in that throws in OnWindowChanged: reported, and the host goes on.
    vcl::testing::Reset();
    model.SetTitle(made, "throw");
    ASSERT_TRUE(window.ActivateWindow(made));
    Pump();
    EXPECT_TRUE(Told("OnWindowChanged: event failed"));
    EXPECT_EQ(model.GetCurrentWindow(), made);

    // At exit each plug-in is released once; it writes into its window as it goes.
    window.Shutdown();
    EXPECT_EQ(model.GetString(made, "released", 0), "yes");
    EXPECT_FALSE(loader.Run(0));  // nothing runs after the release
}
#endif

TEST_F(AppWindowTest, EveryEntryOfTheRealPluginsRunsAndIsReleased)
{
    window.LoadPlugins(apptest::BinaryDir() + "/bin/plugins");
    const std::string dir = apptest::ScratchDir("window_run");
    const int w = window.OpenFile(WriteTiff(dir, 6, 4));
    Pump();
    // Dialogs and modal forms are answered Cancel; nothing a plug-in does may end the host.
    for (int entry = 0; entry < static_cast<int>(loader.GetMenuEntries().size()); ++entry) {
        SCOPED_TRACE(loader.GetMenuEntries()[static_cast<size_t>(entry)].title);
        EXPECT_TRUE(window.RunEntry(entry));
        Pump();
        EXPECT_FALSE(Told("A plug-in failed"));
    }
    EXPECT_TRUE(model.IsWindow(w));
    window.Shutdown();
    Pump();
    EXPECT_FALSE(Told("A plug-in failed"));
    EXPECT_TRUE(window.FindWindow(w));
}

TEST_F(AppWindowTest, AClosedWindowIsNoLongerSelectable)
{
    const std::string dir = apptest::ScratchDir("window_close");
    const std::string tiff = WriteTiff(dir, 4, 4);
    const int a = window.OpenFile(tiff);
    const int b = window.OpenFile(tiff);
    const int c = window.OpenFile(tiff);
    Pump();
    HostProxy host(model);
    for (int w : {a, b, c}) EXPECT_TRUE(host.SelectWindow(w));

    // From the File menu's Close (the current window), from the code, and by closing the sub-window.
    ASSERT_EQ(window.ActiveWindow(), c);
    QMenu* file = window.menuBar()->actions()[0]->menu();
    FindAction(file, "&Close")->trigger();
    EXPECT_TRUE(window.CloseHostWindow(a));
    EXPECT_FALSE(window.CloseHostWindow(a));
    window.FindSubWindow(b)->close();
    Pump();
    for (int w : {a, b, c}) {
        EXPECT_FALSE(host.SelectWindow(w)) << w;
        EXPECT_FALSE(model.IsWindow(w));
        EXPECT_EQ(window.FindWindow(w), nullptr);
    }
    EXPECT_TRUE(window.Area()->subWindowList().isEmpty());
    EXPECT_EQ(model.GetCurrentWindow(), -1);
    EXPECT_EQ(window.ActiveWindow(), -1);
    window.SaveWithDialog();  // nothing to save: the user is told
    EXPECT_TRUE(Told("No image window is selected"));
}

TEST_F(AppWindowTest, ASeriesWindowShowsItsFramesThroughTheSlider)
{
    const int s = model.NewSeriesWindow("");
    for (int k = 0; k < 3; ++k) {
        VqFloatMatrix frame(3, 2);
        frame.Fill(static_cast<float>(k * 100));
        frame.GetData()[0] = -1;
        model.SetFrameImage(s, k, frame);
        model.SetFrameValue(s, k, 0.5f * k);
    }
    model.UpdateSeries(s);
    Pump();
    ImageWindow* w = window.FindWindow(s);
    ASSERT_NE(w, nullptr);
    QSlider* slider = w->FrameSlider();
    EXPECT_FALSE(slider->parentWidget()->isHidden());
    EXPECT_EQ(slider->maximum(), 2);
    EXPECT_EQ(model.GetDisplayedFrame(s), 0);
    slider->setValue(2);
    Pump();
    EXPECT_EQ(model.GetDisplayedFrame(s), 2);
    EXPECT_EQ(w->View()->PixelText(QPointF(w->View()->width() - 1, 1)), "x = 2, y = 1: 200");
    const QImage& picture = model.GetBitmap(s)->Image();
    EXPECT_EQ(picture.pixelColor(2, 0), QColor(255, 255, 255));
    // A plain window has no slider.
    const int plain = model.NewWindow();
    Pump();
    EXPECT_TRUE(window.FindWindow(plain)->FrameSlider()->parentWidget()->isHidden());
}

TEST_F(AppWindowTest, TheAttributeListShowsTheWindowsNamedAttributes)
{
    const int w = model.NewWindow();
    model.SetImage(w, RowImage(2, 2));
    model.SetNumber(w, "__Axis.X.Min", 0, -90);
    model.SetString(w, "__SphereProjection.Name", 0, "Stereographic");
    Pump();
    ImageWindow* iw = window.FindWindow(w);
    ASSERT_NE(iw, nullptr);
    QTableWidget* table = iw->Attributes();
    EXPECT_TRUE(table->isHidden());
    ASSERT_TRUE(window.ActivateWindow(w));
    QMenu* view = window.menuBar()->actions()[2]->menu();
    FindAction(view, "A&ttributes")->trigger();
    EXPECT_FALSE(table->isHidden());
    ASSERT_EQ(table->rowCount(), 2);
    EXPECT_EQ(table->item(0, 0)->text(), "__Axis.X.Min");
    EXPECT_EQ(table->item(0, 1)->text(), "-90");
    EXPECT_EQ(table->item(1, 1)->text(), "Stereographic");
    EXPECT_EQ(table->editTriggers(), QAbstractItemView::NoEditTriggers);
    // A plug-in's change shows at its next refresh.
    model.SetNumber(w, "__Axis.X.Max", 0, 90);
    model.Refresh(w);
    Pump();
    EXPECT_EQ(table->rowCount(), 3);
}

TEST_F(AppWindowTest, PictureOfTheMainWindowWithAnImageAndALine)
{
    const std::string dir = apptest::ScratchDir("window_picture");
    // A smooth 64 x 48 pattern: dark at data row 0, bright at the top.
    VqFloatMatrix m(64, 48);
    for (int r = 0; r < 48; ++r)
        for (int c = 0; c < 64; ++c)
            m.GetData()[r * 64 + c] = static_cast<float>(r + 8 * std::sin(c / 6.0) * std::cos(r / 5.0));
    SaveHostImageFile(dir + "pattern.xml", m);
    window.LoadPlugins(apptest::BinaryDir() + "/bin/plugins");
    window.resize(900, 640);
    window.show();
    const int w = window.OpenFile(dir + "pattern.xml");
    Pump();
    ImageView* view = window.FindWindow(w)->View();
    window.SetTool(EditTool::Line);
    DragInImage(view, QPointF(8, 10), QPointF(56, 40));
    window.LineWidthBox()->setValue(2);
    Pump();
    ASSERT_EQ(model.GetLineCount(w), 1);

    const QImage shot = window.grab().toImage();
    ASSERT_FALSE(shot.isNull());
    const std::string path = apptest::BinaryDir() + "/pexa_main_window.png";
    EXPECT_TRUE(shot.save(QString::fromStdString(path)));

    // In the view: the line's colour at its middle, dark at the bottom, bright at the top.
    const QImage v = view->grab().toImage();
    const ViewMapping map = view->Mapping();
    EXPECT_EQ(v.pixelColor(map.ToWidget(QPointF(32, 25)).toPoint()), vcl::ToQColor(model.GetObjects(w)[0].color));
    EXPECT_LT(v.pixelColor(map.ToWidget(QPointF(0, 0)).toPoint()).value(), 40);
    EXPECT_GT(v.pixelColor(map.ToWidget(QPointF(0, 47)).toPoint()).value(), 215);
}

}  // namespace
