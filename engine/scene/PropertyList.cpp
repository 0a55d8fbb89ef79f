/*
 * Turns the text of an XML property list into a tree of PropertyList values and looks up entries
 * in its dictionaries. parse() lets pugixml build a document, then value() walks it recursively
 * and copies each element into the tree, so nothing in the result refers to the document
 * afterwards. The first error ends the walk and its reason goes back through error; out may then
 * hold a partly filled tree. The lookups also work on a value that is no dict: its map is empty,
 * so they give the fallback or an empty string.
 */
#include "engine/scene/PropertyList.hpp"

#include <pugixml.hpp>

#include <cstdlib>
#include <cstring>

namespace eng {
namespace {

// Deeper values are refused: the walk below recurses once per level, and no
// property list of ours nests more than a few.
constexpr int kDeepest = 32;

// Returns false so that a caller can set the reason and leave in one statement. An empty node
// drops the " at <name>" part.
bool fail(const pugi::xml_node& at, const std::string& what, std::string& error) {
    error = what + (at ? " at <" + std::string(at.name()) + ">" : std::string());
    return false;
}

// The next element among the siblings after node (pugixml keeps comments and
// processing instructions as nodes; a plist ignores them).
pugi::xml_node nextElement(pugi::xml_node node) {
    while (node && node.type() != pugi::node_element) node = node.next_sibling();
    return node;
}

// Fills out from one element, calling itself for the children of arrays and dicts. The root has
// depth 1, so level 32 is still read and level 33 is refused.
bool value(const pugi::xml_node& node, int depth, PropertyList& out, std::string& error) {
    if (depth > kDeepest) return fail(node, "nested deeper than " + std::to_string(kDeepest) + " levels", error);
    // A key that occurs twice in a dict reaches the same map entry again. This reset makes the
    // later value replace the earlier one instead of mixing with it.
    out = PropertyList();
    const char* n = node.name();
    if (!std::strcmp(n, "true") || !std::strcmp(n, "false")) {
        out.type = PropertyList::Type::Bool;
        out.number = n[0] == 't' ? 1 : 0;
        out.text = node.child_value();
        return true;
    }
    if (!std::strcmp(n, "string") || !std::strcmp(n, "data") || !std::strcmp(n, "date")) {
        out.type = PropertyList::Type::String;
        out.text = node.child_value();
        return true;
    }
    if (!std::strcmp(n, "real") || !std::strcmp(n, "integer")) {
        out.type = PropertyList::Type::Number;
        out.text = node.child_value();
        out.number = std::strtod(out.text.c_str(), nullptr);
        return true;
    }
    if (!std::strcmp(n, "array")) {
        out.type = PropertyList::Type::Array;
        for (pugi::xml_node item = nextElement(node.first_child()); item; item = nextElement(item.next_sibling())) {
            // The item is appended first and filled in place. The recursion grows the arrays
            // inside the new item, not this one, so the reference from back() stays valid.
            out.array.emplace_back();
            if (!value(item, depth + 1, out.array.back(), error)) return false;
        }
        return true;
    }
    if (!std::strcmp(n, "dict")) {
        out.type = PropertyList::Type::Dict;
        // Keys and values are alternating siblings, so each turn takes a pair.
        for (pugi::xml_node key = nextElement(node.first_child()); key; key = nextElement(key.next_sibling())) {
            if (std::strcmp(key.name(), "key") != 0) return fail(key, "<key> expected in <dict>", error);
            pugi::xml_node item = nextElement(key.next_sibling());
            if (!item) return fail(key, "no value after the <key>", error);
            if (!value(item, depth + 1, out.dict[key.child_value()], error)) return false;
            // Moves on to the value, so that the loop's own step lands on the next key.
            key = item;
        }
        return true;
    }
    return fail(node, "unknown element", error);
}

}  // namespace

bool PropertyList::parse(const std::string& xml, PropertyList& out, std::string& error) {
    pugi::xml_document doc;
    pugi::xml_parse_result parsed = doc.load_buffer(xml.data(), xml.size());
    if (!parsed) {
        error = std::string(parsed.description()) + " near byte " + std::to_string(parsed.offset);
        return false;
    }
    pugi::xml_node plist = doc.document_element();
    if (std::strcmp(plist.name(), "plist") != 0) return fail(plist, "no <plist> element", error);
    pugi::xml_node root = nextElement(plist.first_child());
    if (!root) return fail(plist, "empty <plist>", error);
    return value(root, 1, out, error);
}

// A string counts if it starts with a number: "12px" gives 12, while "abc" leaves end at the start
// of the text and gives the fallback.
double PropertyList::numberFor(const std::string& key, double fallback) const {
    auto it = dict.find(key);
    if (it == dict.end()) return fallback;
    const PropertyList& v = it->second;
    if (v.type == Type::Number || v.type == Type::Bool) return v.number;
    if (v.type == Type::String) {
        char* end = nullptr;
        double d = std::strtod(v.text.c_str(), &end);
        if (end != v.text.c_str()) return d;
    }
    return fallback;
}

// A value read from <real> or <integer> gives an empty string here, although its raw text is kept.
std::string PropertyList::textFor(const std::string& key) const {
    auto it = dict.find(key);
    return it != dict.end() && it->second.type == Type::String ? it->second.text : std::string();
}

}  // namespace eng
