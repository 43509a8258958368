// The plan of the plug-in menus: one menu per category (kind 1 of GetName), in the order the
// categories first appear; inside it the entries (kind 0) and, for entries with a sub-category
// (kind 2), one sub-menu per sub-category at the place of its first entry.
#pragma once

#include "host/plugin_loader.h"

#include <string>
#include <vector>

struct PluginMenuItem {
    std::string title;
    int entry = -1;  // index into the loader's menu entries
};

struct PluginMenuNode {
    std::string title;                  // entry title, or the sub-menu's title
    int entry = -1;                     // -1: a sub-menu
    std::vector<PluginMenuItem> items;  // the sub-menu's entries
};

struct PluginMenu {
    std::string title;
    std::vector<PluginMenuNode> nodes;
};

// The menu of entries without a category.
inline constexpr const char kUncategorisedMenu[] = "Plug-ins";

std::vector<PluginMenu> PlanPluginMenus(const std::vector<PluginMenuEntry>& entries);

// A menu text with '&' doubled, so that Qt shows it as it stands.
std::string MenuText(const std::string& text);
