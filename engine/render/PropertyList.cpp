/*
 * Parses a small subset of XML property lists into a tree and reads numbers and texts back out of
 * it. document() expects one plist element around a single value; value() chooses by tag name and
 * recurses through dict() and array(). They share m_pos, a byte offset that only moves forward, so
 * a tag once read cannot be put back. A failure sets the error text and returns false up through
 * all the callers, which can leave the output partly filled.
 */
#include "engine/render/PropertyList.hpp"

#include <cctype>
#include <cstdlib>

namespace eng {
namespace {

class Parser {
public:
    explicit Parser(const std::string& xml) : m_xml(xml) {}

    // Reading stops at the closing plist tag; whatever follows it is not looked at.
    bool document(PropertyList& out, std::string& error) {
        skipMisc();
        Tag tag;
        if (!readTag(tag) || tag.name != "plist" || tag.closing) return fail("no <plist> element", error);
        if (tag.selfClosing) return fail("empty <plist>", error);
        if (!value(out, error)) return false;
        skipMisc();
        if (!readTag(tag) || tag.name != "plist" || !tag.closing) return fail("no </plist>", error);
        return true;
    }

private:
    struct Tag {
        std::string name;
        bool closing = false;
        bool selfClosing = false;
    };

    // Always returns false, so callers can report and leave in one statement. The byte given is
    // where reading stopped, which may lie past the actual mistake.
    bool fail(const std::string& what, std::string& error) {
        error = what + " near byte " + std::to_string(m_pos);
        return false;
    }

    // compare() throws when the position is beyond the text, so m_pos must never exceed its size.
    // Exactly at the end this simply gives false.
    bool startsWith(const char* s) const { return m_xml.compare(m_pos, std::char_traits<char>::length(s), s) == 0; }

    void skipPast(const char* end) {
        size_t at = m_xml.find(end, m_pos);
        // Without an end marker the rest of the text is skipped, so the next readTag() fails
        // instead of the loop running on.
        m_pos = at == std::string::npos ? m_xml.size() : at + std::char_traits<char>::length(end);
    }

    // Whitespace, declarations, DOCTYPE and comments.
    void skipMisc() {
        for (;;) {
            while (m_pos < m_xml.size() && std::isspace(static_cast<unsigned char>(m_xml[m_pos]))) ++m_pos;
            // Comments are tested before the plain "<!" case, which would match them too and end
            // them at the first '>' inside.
            if (startsWith("<?")) {
                skipPast("?>");
            } else if (startsWith("<!--")) {
                skipPast("-->");
            } else if (startsWith("<!")) {
                skipPast(">");
            } else {
                return;
            }
        }
    }

    // Attributes are passed over: <plist version="1.0"> gives the name "plist" and leaves m_pos
    // after the '>'. On failure m_pos may already have moved, so callers give up rather than try
    // something else.
    bool readTag(Tag& tag) {
        tag = Tag();
        if (m_pos >= m_xml.size() || m_xml[m_pos] != '<') return false;
        ++m_pos;
        if (m_pos < m_xml.size() && m_xml[m_pos] == '/') {
            tag.closing = true;
            ++m_pos;
        }
        size_t start = m_pos;
        while (m_pos < m_xml.size() && (std::isalnum(static_cast<unsigned char>(m_xml[m_pos])) || m_xml[m_pos] == '_'))
            ++m_pos;
        tag.name = m_xml.substr(start, m_pos - start);
        size_t close = m_xml.find('>', m_pos);
        if (close == std::string::npos || tag.name.empty()) return false;
        // In <dict/> the character just before the '>' is the slash.
        tag.selfClosing = close > m_pos && m_xml[close - 1] == '/';
        m_pos = close + 1;
        return true;
    }

    // Text up to the closing tag of `name`, entities decoded.
    bool textUntilClose(const std::string& name, std::string& text, std::string& error) {
        // The text ends at the next '<' of any kind, so a comment or element inside it makes the
        // closing tag check fail. Whitespace is kept.
        size_t end = m_xml.find('<', m_pos);
        if (end == std::string::npos) return fail("unterminated <" + name + ">", error);
        text = decode(m_xml.substr(m_pos, end - m_pos));
        m_pos = end;
        Tag tag;
        if (!readTag(tag) || !tag.closing || tag.name != name) return fail("no </" + name + ">", error);
        return true;
    }

    static std::string decode(const std::string& raw) {
        static const std::pair<const char*, char> entities[] = {
            {"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}, {"&quot;", '"'}, {"&apos;", '\''}};
        std::string out;
        out.reserve(raw.size());
        // A single pass that never looks at its own output: "&amp;lt;" becomes "&lt;" and not "<".
        // Entities outside the table, numeric ones included, are copied unchanged.
        for (size_t i = 0; i < raw.size();) {
            bool replaced = false;
            if (raw[i] == '&') {
                for (const auto& [entity, ch] : entities) {
                    if (raw.compare(i, std::char_traits<char>::length(entity), entity) == 0) {
                        out += ch;
                        i += std::char_traits<char>::length(entity);
                        replaced = true;
                        break;
                    }
                }
            }
            if (!replaced) out += raw[i++];
        }
        return out;
    }

    bool value(PropertyList& out, std::string& error) {
        skipMisc();
        Tag tag;
        if (!readTag(tag) || tag.closing) return fail("a value was expected", error);
        // Starts from a blank value, because dict() may pass in an entry that an earlier use of
        // the same key has filled.
        out = PropertyList();
        const std::string& n = tag.name;
        if (n == "true" || n == "false") {
            out.type = PropertyList::Type::Bool;
            out.number = n == "true" ? 1 : 0;
            if (!tag.selfClosing) return textUntilClose(n, out.text, error);
            return true;
        }
        if (n == "dict") {
            out.type = PropertyList::Type::Dict;
            return tag.selfClosing || dict(out, error);
        }
        if (n == "array") {
            out.type = PropertyList::Type::Array;
            return tag.selfClosing || array(out, error);
        }
        if (n == "string" || n == "real" || n == "integer" || n == "data" || n == "date") {
            // Data and date contents are kept as plain text, without decoding or checking.
            out.type = (n == "real" || n == "integer") ? PropertyList::Type::Number : PropertyList::Type::String;
            if (!tag.selfClosing && !textUntilClose(n, out.text, error)) return false;
            // Text that does not begin with a number gives 0 and no error; the text itself stays
            // available beside it.
            if (out.type == PropertyList::Type::Number) out.number = std::strtod(out.text.c_str(), nullptr);
            return true;
        }
        return fail("unknown element <" + n + ">", error);
    }

    bool dict(PropertyList& out, std::string& error) {
        for (;;) {
            skipMisc();
            Tag tag;
            if (!readTag(tag)) return fail("unterminated <dict>", error);
            if (tag.closing && tag.name == "dict") return true;
            if (tag.closing || tag.name != "key") return fail("<key> expected in <dict>", error);
            std::string key;
            if (!tag.selfClosing && !textUntilClose("key", key, error)) return false;
            // A repeated key reuses its entry, so the last value wins.
            if (!value(out.dict[key], error)) return false;
        }
    }

    bool array(PropertyList& out, std::string& error) {
        for (;;) {
            skipMisc();
            // The end is recognised without consuming it, because value() has to read the opening
            // tag of the next element itself.
            if (startsWith("</array")) {
                Tag tag;
                readTag(tag);
                return true;
            }
            // Added first and parsed in place. Nested arrays grow vectors of their own, so the
            // reference to this element stays good while it is filled.
            out.array.emplace_back();
            if (!value(out.array.back(), error)) return false;
        }
    }

    // A reference, so the text has to outlive the parser; parse() uses its parser within a single
    // expression.
    const std::string& m_xml;
    size_t m_pos = 0;
};

}  // namespace

bool PropertyList::parse(const std::string& xml, PropertyList& out, std::string& error) {
    return Parser(xml).document(out, error);
}

// Booleans count as 1 or 0, and a string is accepted if it begins with a number: "12px" gives 12
// and "abc" gives the fallback, as do dictionaries and arrays.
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

// A missing key and a value of another type both give an empty string, so an <integer> is not
// returned as text.
std::string PropertyList::textFor(const std::string& key) const {
    auto it = dict.find(key);
    return it != dict.end() && it->second.type == Type::String ? it->second.text : std::string();
}

}  // namespace eng
