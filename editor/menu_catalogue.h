#pragma once

#include "text/document_format.h"

#include <cstddef>
#include <string>
#include <vector>

namespace vextil::editor {

// One entry of the insertion menus: a submenu (with entries, in order) or an item that puts
// its snippet in at the selection. Captions and snippets are bytes in the entry's encoding
// (Windows-1252 unless it says UTF-8); a caption is the text to show, not yet escaped for any
// toolkit's access-key markers.
struct MenuItem {
    std::string name;
    std::string caption;
    std::string snippet;
    std::vector<MenuItem> children;
    text::Encoding encoding = text::Encoding::Cp1252;

    bool isSubmenu() const { return !children.empty(); }
};

// The Characters, Variables and Commands menus, in menu-bar order. Built once; the entries stay
// where they are for the life of the program, so the menus may keep pointers to them.
const std::vector<MenuItem>& menuCatalogue();

// Characters > Blocks: the full and half blocks, the shades, the quadrants and the box-drawing
// lines of block art, each inserting its character as UTF-8. Only a UTF-8 document can hold them.
const MenuItem& blocksMenu();

// The number of items (not submenus) under an entry; an item counts itself.
std::size_t countItems(const MenuItem& entry);

} // namespace vextil::editor
