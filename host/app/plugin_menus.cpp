/*
 * Builds the menu tree in one pass over the flat entry list: each entry finds or appends its menu,
 * then its sub-menu, so first appearance sets the order without sorting.
 */
#include "host/app/plugin_menus.h"

#include <algorithm>

std::vector<PluginMenu> PlanPluginMenus(const std::vector<PluginMenuEntry>& entries)
{
    std::vector<PluginMenu> menus;
    for (size_t i = 0; i < entries.size(); ++i) {
        const PluginMenuEntry& e = entries[i];
        const std::string category = e.category.empty() ? kUncategorisedMenu : e.category;
        auto menu = std::find_if(menus.begin(), menus.end(), [&](const PluginMenu& m) { return m.title == category; });
        if (menu == menus.end()) {
            menus.push_back({category, {}});
            // push_back may move the elements, so the iterator is taken afresh from the end.
            menu = menus.end() - 1;
        }
        const PluginMenuItem item{e.title, static_cast<int>(i)};
        if (e.subCategory.empty()) {
            menu->nodes.push_back({item.title, item.entry, {}});
            continue;
        }
        // The test for a negative entry keeps a plain item with the same title from being taken
        // for the sub-menu.
        auto sub = std::find_if(menu->nodes.begin(), menu->nodes.end(),
                                [&](const PluginMenuNode& n) { return n.entry < 0 && n.title == e.subCategory; });
        if (sub == menu->nodes.end()) {
            menu->nodes.push_back({e.subCategory, -1, {}});
            sub = menu->nodes.end() - 1;
        }
        sub->items.push_back(item);
    }
    return menus;
}

std::string MenuText(const std::string& text)
{
    std::string out;
    for (char c : text) {
        out += c;
        if (c == '&') out += '&';
    }
    return out;
}
