// A page's elements to the file's streaming writer and, alike, to a caller's sink, in one walk.
// The writers of many small elements (a word's glyphs) ask for the two halves, so that the file
// still gets them in one run and the caller's sink element by element.
#pragma once

#include "markupsink.h"
#include "markupwriter.h"

class MarkupTee final : public MarkupSink {
public:
    MarkupTee(MarkupWriter& writer, MarkupSink& other) : m_writer(writer), m_other(other) {}
    void StartElem(std::string_view name) override {
        m_writer.StartElem(name);
        m_other.StartElem(name);
    }
    void WriteAttrib(std::string_view name, std::string_view value) override {
        m_writer.WriteAttrib(name, value);
        m_other.WriteAttrib(name, value);
    }
    void EndElem() override {
        m_writer.EndElem();
        m_other.EndElem();
    }
    void WriteElem(std::string_view name, std::initializer_list<MarkupAttrib> attribs) override {
        m_writer.WriteElem(name, attribs);
        m_other.WriteElem(name, attribs);
    }
    MarkupWriter& writer() { return m_writer; }
    MarkupSink& other() { return m_other; }

private:
    MarkupWriter& m_writer;
    MarkupSink& m_other;
};
