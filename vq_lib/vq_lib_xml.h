// The system's XML container: one exchange routine per data class serves both directions.
// Reading loads the whole file, analyses its tags in one pass and consumes elements as they are
// read; writing builds a tree that the file object writes (CR LF line ends) when it is destroyed.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <list>
#include <string>
#include <vector>

#include "vq_lib/vq_lib_read_memory.h"
#include "vq_lib/vq_lib_string.h"

class VqBarnXmlRack {
public:
    VqBarnXmlRack() = default;
    VqBarnXmlRack(const VqBarnXmlRack&) = delete;
    VqBarnXmlRack& operator=(const VqBarnXmlRack&) = delete;
    virtual ~VqBarnXmlRack();

    const std::string& GetName() const;

    std::list<VqBarnXmlRack*> Children;   // owned, in document order
    std::string RawTag;                   // read mode: text between '<' and '>'
    std::string Attributes;               // read mode: raw tag text after its first blank
    std::string Text;                     // write mode: content
    VqBarnXmlRack* Parent = nullptr;      // not owned; null for the root
    std::list<VqBarnXmlRack*>::iterator PlaceInParent;
    size_t StartTagPos = 0, ContentStart = 0;  // '<' and '>' of the start tag
    size_t ContentEnd = 0, EndTagEnd = 0;      // '<' and '>' of the end tag
    bool Closed = false;                       // read mode: an end tag (or "/>") was seen

private:
    friend class VqBarnXml;
    mutable std::string name_;
    mutable bool name_known_ = false;
};

class VqBarnXml {
public:
    explicit VqBarnXml(const std::string& mode);  // "r" or "w"; else "IlligalMode"
    VqBarnXml(const VqBarnXml&) = delete;
    VqBarnXml& operator=(const VqBarnXml&) = delete;
    virtual ~VqBarnXml() noexcept(false);

    std::string GetMode() const;
    bool IsWriteMode() const { return write_; }

    bool OpenRack(const std::string& name);
    void CloseRack(const std::string& name);
    void CloseRack();

    bool ExchangeText(const std::string& name, std::string& value, const std::string& def);
    bool ExchangeString(const std::string& name, std::string& value, const std::string& def);
    bool ExchangeLong(const std::string& name, int32_t& value, int32_t def);
    bool ExchangeBool(const std::string& name, bool& value, bool def);
    bool ExchangeLongDouble(const std::string& name, long double& value, long double def);
    // "%.8lg"; read with "%lg" ("This is not double"; an empty element gives 0).
    bool ExchangeDouble(const std::string& name, double& value, double def);

    std::string GetProgressText() const;

    // Read mode: the characters between the current element's start and end tags (the whole
    // document text at the root). Readers bound the sizes that a file declares by it.
    size_t GetContentSize() const;

    // List readers: phase 3 while walking a list, the counter holds the entry just read.
    void SetPhase(int phase) { phase_.store(phase); }
    int GetPhase() const { return phase_.load(); }
    void SetListCounter(long i) { list_counter_.store(i); }

protected:
    // Read mode: takes the document text and analyses its tags.
    void SetDocumentText(std::string text);
    void SetStatus(const char* status) { status_.store(status); }
    // Write mode: the declaration and the document element, with '\n' line ends.
    std::string BuildDocumentText() const;

private:
    void AnalyzeTags();
    std::string ContentOf(const VqBarnXmlRack* rack) const;
    // Read: takes the element's content; write: sets the new element's text.
    bool ExchangeRaw(const std::string& name, std::string& content);

    bool write_;
    VqBarnXmlRack* root_;
    VqBarnXmlRack* current_;
    std::string doc_;
    std::atomic<const char*> status_{""};
    std::atomic<int> phase_{0};
    std::atomic<long> list_counter_{0};
    std::atomic<size_t> parse_pos_{0};
    std::atomic<size_t> text_length_{0};
};

class VqBarnFile : public VqBarnXml {
public:
    explicit VqBarnFile(const std::string& mode);
    VqBarnFile(const std::string& fileName, const std::string& mode);
    // Read mode: the file must hold "<" + rootTag + ">" in its first 4096 bytes, else errorText.
    VqBarnFile(const std::string& fileName, const std::string& mode, const std::string& rootTag,
               const std::string& errorText);
    // Write mode: writes the document over the file (through a temporary file beside it). When
    // the destructor runs during stack unwinding, nothing is written and the old file stays.
    ~VqBarnFile() noexcept(false) override;

    void LoadFile(const std::string& fileName);
    const std::string& GetFileName() const { return file_name_; }

private:
    void OpenForWrite();
    void Load();
    void DiscardTemporary();

    std::string file_name_;
    std::string target_;      // the file that the temporary file replaces
    std::string temp_name_;
    FILE* file_ = nullptr;    // write mode: the temporary file, open until destruction
    int uncaught_at_construction_;
};

std::string GetXmlHeader();

// Checks of values read from a file: NaN and infinities never enter a document. The messages
// name the field: field + " is not a finite number", field + " must be positive".
void RequireFinite(long double value, const std::string& field);
void RequirePositive(long double value, const std::string& field);
// field + " must not be negative".
void RequireNotNegative(long double value, const std::string& field);
// The value must be finite and lie in [low, high]; else field + " must lie between " + low +
// " and " + high, followed by " " + unit when a unit is given (the bounds as "%Lg" writes them).
void RequireWithin(long double value, long double low, long double high, const std::string& field,
                   const std::string& unit = "");
// A value that is kept as a float: finite, and finite still in single precision (field + " does
// not fit a float").
void RequireFloat(long double value, const std::string& field);
// ExchangeLongDouble; in read mode the value read (or the default) must be finite.
bool ExchangeFiniteLongDouble(VqBarnXml& xml, const std::string& name, long double& value,
                              long double def);

// Reads a list by the list convention: the entries are read into freshly constructed entries,
// grown in steps of 256 and cut to the entries read; readEntry(xml, entry) answers false when no
// further entry follows. The list is replaced only when reading ends, so a failure leaves it as
// it was.
template <class List, class Fn>
void ReadListInSteps(VqBarnXml& xml, List& list, Fn readEntry)
{
    std::vector<typename List::value_type> read;
    xml.SetPhase(3);
    auto grow = [&read] {
        const size_t size = read.size() + 256;
        TakeReadMemory(size * sizeof(typename List::value_type), [&] { read.resize(size); });
    };
    grow();
    size_t count = 0;
    for (size_t i = 0;; ++i) {
        if (!readEntry(xml, read[i])) break;
        count = i + 1;
        xml.SetListCounter(static_cast<long>(i));
        if (i >= read.size() - 1) grow();
    }
    read.resize(count);
    xml.SetPhase(2);
    list.swap(read);
}

// Exchanges the entries of a list whose entries open their own elements: in write mode
// exchangeEntry(xml, entry) runs for every entry, in read mode the list is read as
// ReadListInSteps reads it.
template <class List, class Fn>
void ExchangeEntriesInSteps(VqBarnXml& xml, List& list, Fn exchangeEntry)
{
    if (xml.IsWriteMode()) {
        for (auto& entry : list) exchangeEntry(xml, entry);
        return;
    }
    ReadListInSteps(xml, list, exchangeEntry);
}

// The list convention: entries are repeated elements named itemName, read as ReadListInSteps
// reads them. exchangeEntry(xml, entry) runs inside the item element.
template <class List, class Fn>
void ExchangeList(VqBarnXml& xml, const std::string& itemName, List& list, Fn exchangeEntry)
{
    if (xml.IsWriteMode()) {
        for (auto& entry : list) {
            xml.OpenRack(itemName);
            exchangeEntry(xml, entry);
            xml.CloseRack(itemName);
        }
        return;
    }
    ReadListInSteps(xml, list, [&](VqBarnXml& x, typename List::value_type& entry) {
        if (!x.OpenRack(itemName)) return false;
        exchangeEntry(x, entry);
        x.CloseRack(itemName);
        return true;
    });
}
