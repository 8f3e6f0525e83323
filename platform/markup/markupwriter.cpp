#include "markupwriter.h"

#include "markuptext.h"

MarkupWriter::MarkupWriter(std::string& out, int depth)
    : m_out(out), m_depth(depth > 0 ? size_t(depth) : 0) {}

void MarkupWriter::indent(size_t level) {
    m_out.append(m_depth + level, '\t');
}

void MarkupWriter::StartElem(const char* name) {
    if (m_startTagOpen)
        m_out += ">\n";
    indent(m_open);
    m_out += '<';
    m_out += name;
    if (m_open == m_names.size())
        m_names.emplace_back();
    m_names[m_open++].assign(name); // reuses the string's room: no allocation per element
    m_startTagOpen = true;
}

void MarkupWriter::WriteAttrib(const char* name, std::string_view value) {
    if (!m_startTagOpen)
        return;
    m_out += ' ';
    m_out += name;
    m_out += "=\"";
    AppendAttribText(m_out, value);
    m_out += '"';
}

void MarkupWriter::EndElem() {
    if (m_open == 0)
        return;
    --m_open;
    if (m_startTagOpen) {
        m_out += " />\n";
        m_startTagOpen = false;
        return;
    }
    indent(m_open);
    m_out += "</";
    m_out += m_names[m_open];
    m_out += ">\n";
}

void AppendAttribText(std::string& out, std::string_view value) {
    value = value.substr(0, value.find('\0'));
    const size_t n = value.size();
    size_t plain = 0; // start of the run not yet copied
    size_t i = 0;
    while (i < n) {
        const unsigned char b = (unsigned char)value[i];
        if (b >= 0x20 && b < 0x80 && b != '&' && b != '<' && b != '"') {
            ++i;
            continue;
        }
        out.append(value, plain, i - plain);
        if (b >= 0x80) {
            const size_t len = markuptext::allowedSequence(value, i);
            if (len == 0) {
                out += markuptext::kReplacement;
                ++i;
            } else {
                out.append(value, i, len);
                i += len;
            }
        } else {
            switch (b) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\t':
                out += "&#09;";
                break;
            case '\n':
                out += "&#10;";
                break;
            case '\r':
                out += "&#13;";
                break;
            default:
                break; // no other control character is allowed, nor a reference to one
            }
            ++i;
        }
        plain = i;
    }
    out.append(value, plain, n - plain);
}
