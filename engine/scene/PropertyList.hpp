#pragma once
// XML property lists (dict, array, string, real, integer, true, false, data,
// date) read with pugixml, enough for particle definitions.
#include <map>
#include <string>
#include <vector>

namespace eng {

class PropertyList {
public:
    enum class Type { String, Number, Bool, Dict, Array };

    Type type = Type::String;
    std::string text;   // String (also the raw text of data and date)
    double number = 0;  // Number, Bool (1 or 0)
    std::map<std::string, PropertyList> dict;
    std::vector<PropertyList> array;

    // Parses a whole document (optional XML declaration, DOCTYPE and
    // comments, a <plist> element). False with a reason on malformed input
    // and on values nested more than 32 deep.
    static bool parse(const std::string& xml, PropertyList& out, std::string& error);

    // For a dict: the number under key (strings holding numbers count), or fallback.
    double numberFor(const std::string& key, double fallback = 0) const;
    // For a dict: the text under key, or an empty string.
    std::string textFor(const std::string& key) const;
};

}  // namespace eng
