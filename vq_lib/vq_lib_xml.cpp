/*
 * Turns a document text into a tree of elements that hold offsets into that text, and turns a tree
 * built by calls back into a file. The same Exchange calls serve both directions: the mode fixed
 * at construction decides whether OpenRack looks for a child or appends one, and current_ marks
 * the element the next call works in. In read mode the text must be analysed before the first
 * OpenRack, and closing an element deletes it, so repeated names come up in document order. In
 * write mode the document reaches the disk only in the destructor of the file object.
 */
#include "vq_lib/vq_lib_xml.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <stdexcept>
#include <vector>

// ---------------------------------------------------------------------------------------------
// VqBarnXmlRack

VqBarnXmlRack::~VqBarnXmlRack()
{
    // Iterative, so that a deeply nested file cannot exhaust the stack.
    std::vector<VqBarnXmlRack*> pending(Children.begin(), Children.end());
    Children.clear();
    while (!pending.empty()) {
        VqBarnXmlRack* r = pending.back();
        pending.pop_back();
        pending.insert(pending.end(), r->Children.begin(), r->Children.end());
        // The children now belong to pending; left in r, they would be deleted a second time by
        // its destructor.
        r->Children.clear();
        delete r;
    }
}

const std::string& VqBarnXmlRack::GetName() const
{
    // In read mode the name is cut from the raw tag on first use and cached: the tag text "item
    // id" gives "item". OpenRack fills name_ itself for elements it creates in write mode.
    if (!name_known_) {
        size_t blank = RawTag.find(' ');
        name_ = blank == std::string::npos ? RawTag : RawTag.substr(0, blank);
        name_known_ = true;
    }
    return name_;
}

// ---------------------------------------------------------------------------------------------
// VqBarnXml

std::string GetXmlHeader() { return "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>"; }

VqBarnXml::VqBarnXml(const std::string& mode)
{
    if (mode == "w") write_ = true;
    else if (mode == "r") write_ = false;
    else throw std::logic_error("IlligalMode");
    // Allocated only once the mode is accepted: a constructor that throws runs no destructor, so
    // an earlier rack would leak. The root has no name and stands above the document element.
    root_ = new VqBarnXmlRack;
    current_ = root_;
}

// The exception specification is loosened for the sake of VqBarnFile, whose destructor throws: an
// overriding destructor may not allow more than its base does.
VqBarnXml::~VqBarnXml() noexcept(false) { delete root_; }

std::string VqBarnXml::GetMode() const { return write_ ? "w" : "r"; }

void VqBarnXml::SetDocumentText(std::string text)
{
    doc_ = std::move(text);
    status_.store("Analyzing....");
    text_length_.store(doc_.size());
    parse_pos_.store(0);
    // Stored after the length and the position: GetProgressText loads the phase first, so a thread
    // that sees 1 also sees the length of this text.
    phase_.store(1);
    AnalyzeTags();
}

// One pass over the tags, with cur as the innermost open element; the Parent pointers serve as the
// stack. Racks are hung into the tree as soon as they are filled, so after a throw the destructor
// of root_ still frees them.
void VqBarnXml::AnalyzeTags()
{
    VqBarnXmlRack* cur = root_;
    size_t pos = 0;
    for (;;) {
        size_t lt = doc_.find('<', pos);
        if (lt == std::string::npos) break;
        size_t gt = doc_.find('>', lt + 1);
        if (gt == std::string::npos) throw std::logic_error("Illigal Tag Structure");
        // The '>' was found at lt + 1 or later, so this index lies within the text.
        char first = doc_[lt + 1];
        if (first == '?') {
            // declaration or processing instruction
        } else if (first == '/') {
            // The root has no end tag; stepping to its null Parent would make the next tag
            // dereference null.
            if (cur == root_) throw std::logic_error("Illigal Tag Structure");
            cur->ContentEnd = lt;
            cur->EndTagEnd = gt;
            cur->Closed = true;
            cur = cur->Parent;
        } else {
            auto* rack = new VqBarnXmlRack;
            size_t len = gt - lt - 1;
            bool empty_element = len > 0 && doc_[gt - 1] == '/';
            // "<a/>": the '/' belongs to neither the name nor the attributes.
            rack->RawTag = doc_.substr(lt + 1, empty_element ? len - 1 : len);
            size_t blank = rack->RawTag.find(' ');
            if (blank != std::string::npos) rack->Attributes = rack->RawTag.substr(blank + 1);
            rack->StartTagPos = lt;
            rack->ContentStart = gt;
            rack->Parent = cur;
            // List iterators stay valid while siblings are added or erased, so CloseRack can later
            // remove this element without a search.
            rack->PlaceInParent = cur->Children.insert(cur->Children.end(), rack);
            if (empty_element) {
                // One past ContentStart, which ContentOf and GetContentSize take as empty content.
                // cur stays where it is, as no end tag will follow.
                rack->ContentEnd = gt + 1;
                rack->EndTagEnd = gt;
                rack->Closed = true;
            } else {
                cur = rack;
            }
        }
        pos = gt + 1;
        // Relaxed order is enough: the position feeds only the progress text and guards no other
        // data.
        parse_pos_.store(pos, std::memory_order_relaxed);
    }
    // An element left open (a cut file, a lost end tag) would read its values and those after
    // it from the wrong places, or miss them: the whole file is refused.
    if (cur != root_) throw std::logic_error("Illigal Tag Structure");
    current_ = root_;
    phase_.store(2);
}

size_t VqBarnXml::GetContentSize() const
{
    if (write_ || current_ == root_) return doc_.size();
    const VqBarnXmlRack* rack = current_;
    // Equality means that nothing stands between the tags; the test also keeps the unsigned
    // subtraction from wrapping.
    if (!rack->Closed || rack->ContentEnd <= rack->ContentStart + 1) return 0;
    return rack->ContentEnd - rack->ContentStart - 1;
}

std::string VqBarnXml::ContentOf(const VqBarnXmlRack* rack) const
{
    // Both offsets point at tag characters, hence the + 1 and - 1: in "<b>12</b>" ContentStart is
    // 2 and ContentEnd 5, so two characters are taken from index 3. Child tags and entities come
    // back as they stand in the text.
    if (!rack->Closed || rack->ContentEnd <= rack->ContentStart + 1) return std::string();
    return doc_.substr(rack->ContentStart + 1, rack->ContentEnd - rack->ContentStart - 1);
}

// In write mode this always appends and succeeds. In read mode it takes the first remaining child
// of that name, so the order of differently named elements does not matter. On false the cursor
// has not moved, and the caller must not call CloseRack.
bool VqBarnXml::OpenRack(const std::string& name)
{
    if (write_) {
        auto* rack = new VqBarnXmlRack;
        rack->name_ = name;
        rack->name_known_ = true;
        rack->Parent = current_;
        rack->PlaceInParent = current_->Children.insert(current_->Children.end(), rack);
        current_ = rack;
        return true;
    }
    for (VqBarnXmlRack* child : current_->Children) {
        if (child->GetName() == name) {
            current_ = child;
            return true;
        }
    }
    return false;
}

void VqBarnXml::CloseRack(const std::string& name)
{
    // Both checks come before anything moves, so a throw leaves the tree and the cursor as they
    // were. An exchange routine that forgot to close a child is caught here by the name.
    if (current_->Parent == nullptr) throw std::logic_error("Over CloseRack");
    if (current_->GetName() != name)
        throw std::logic_error("Invalid Tag Name:" + current_->GetName() + " <> " + name);
    CloseRack();
}

void VqBarnXml::CloseRack()
{
    VqBarnXmlRack* leaving = current_;
    VqBarnXmlRack* parent = leaving->Parent;
    if (parent == nullptr) throw std::logic_error("Over CloseRack");
    current_ = parent;
    if (!write_) {
        // A read element is consumed: the next OpenRack of the name finds the next one.
        parent->Children.erase(leaving->PlaceInParent);
        // Children that were not read go with it, and a reference obtained from its GetName
        // dangles from here on.
        delete leaving;
    }
}

// Common path of the typed Exchange methods: open, move the content, close. A missing element
// leaves content untouched, so callers apply their default when this returns false.
bool VqBarnXml::ExchangeRaw(const std::string& name, std::string& content)
{
    bool found = OpenRack(name);
    if (!found) return false;
    if (write_) current_->Text = content;
    else content = ContentOf(current_);
    CloseRack();
    return true;
}

// The text passes in both directions as it is; ExchangeString is the variant that runs it through
// the entity functions.
bool VqBarnXml::ExchangeText(const std::string& name, std::string& value, const std::string& def)
{
    std::string content = write_ ? value : std::string();
    bool found = ExchangeRaw(name, content);
    if (!write_) value = found ? content : def;
    return found;
}

bool VqBarnXml::ExchangeString(const std::string& name, std::string& value,
                               const std::string& def)
{
    std::string content = write_ ? EscapeXmlEntities(value) : std::string();
    bool found = ExchangeRaw(name, content);
    if (!write_) value = found ? UnescapeXmlEntities(content) : def;
    return found;
}

bool VqBarnXml::ExchangeLong(const std::string& name, int32_t& value, int32_t def)
{
    std::string content = write_ ? LongToString(value) : std::string();
    bool found = ExchangeRaw(name, content);
    // The default stands only for a missing element; content that is present, even if empty, goes
    // to StringToLong.
    if (!write_) value = found ? StringToLong(content) : def;
    return found;
}

bool VqBarnXml::ExchangeBool(const std::string& name, bool& value, bool def)
{
    std::string content = write_ ? std::string(value ? "true" : "false") : std::string();
    bool found = ExchangeRaw(name, content);
    if (write_) return true;
    if (!found) return false;  // a missing element leaves the value as it was
    if (content == "true") value = true;
    else if (content == "false") value = false;
    else {
        // The element exists but holds neither word, such as "1" or "TRUE". Only here is def used,
        // and the result false looks the same to the caller as a missing element.
        value = def;
        return false;
    }
    return true;
}

bool VqBarnXml::ExchangeLongDouble(const std::string& name, long double& value, long double def)
{
    std::string content = write_ ? LongDoubleToString(value) : std::string();
    bool found = ExchangeRaw(name, content);
    if (!write_) value = found ? StringToLongDouble(content) : def;
    return found;
}

bool VqBarnXml::ExchangeDouble(const std::string& name, double& value, double def)
{
    std::string content = write_ ? DoubleToString(value) : std::string();
    bool found = ExchangeRaw(name, content);
    if (write_ || !found) {
        if (!write_) value = def;
        return found;
    }
    value = static_cast<double>(StringToLongDouble(content, VqReadPrecision::Double));
    return true;
}

void RequireFinite(long double value, const std::string& field)
{
    if (!std::isfinite(value)) throw std::logic_error(field + " is not a finite number");
}

void RequirePositive(long double value, const std::string& field)
{
    RequireFinite(value, field);
    if (!(value > 0)) throw std::logic_error(field + " must be positive");
}

void RequireNotNegative(long double value, const std::string& field)
{
    // Needed before the comparison: NaN < 0 is false, so NaN would pass as not negative. Zero is
    // accepted.
    RequireFinite(value, field);
    if (value < 0) throw std::logic_error(field + " must not be negative");
}

void RequireWithin(long double value, long double low, long double high, const std::string& field,
                   const std::string& unit)
{
    RequireFinite(value, field);
    // Both bounds are allowed values. NaN would fail neither comparison, which is why
    // RequireFinite runs first.
    if (value < low || value > high)
        throw std::logic_error(field + " must lie between " + VqFormatC("%Lg", low) + " and " +
                               VqFormatC("%Lg", high) + (unit.empty() ? "" : " " + unit));
}

void RequireFloat(long double value, const std::string& field)
{
    RequireFinite(value, field);
    // 1e39 is finite as a long double but becomes infinity as a float and is refused; a tiny value
    // such as 1e-50 becomes zero and passes.
    if (!std::isfinite(static_cast<float>(value))) throw std::logic_error(field + " does not fit a float");
}

bool ExchangeFiniteLongDouble(VqBarnXml& xml, const std::string& name, long double& value,
                              long double def)
{
    const bool found = xml.ExchangeLongDouble(name, value, def);
    // By the time this throws, value already holds the refused number. In write mode the value
    // goes out unchecked.
    if (!xml.IsWriteMode()) RequireFinite(value, name);
    return found;
}

// Reads nothing but atomics, so another thread may call it while a document is loading.
std::string VqBarnXml::GetProgressText() const
{
    switch (phase_.load()) {
    case 0: return std::string(status_.load()) + "0MBytes";
    case 1: {
        size_t pos = parse_pos_.load(std::memory_order_relaxed);
        size_t len = text_length_.load(std::memory_order_relaxed);
        // Cut down to two decimals, not rounded: 2 of 3 gives 6666.67, floored to 6666, shown as
        // 66.66. An empty text gives 0 instead of a division by zero.
        double percent = len ? std::floor(static_cast<double>(pos) / static_cast<double>(len) *
                                          100.0 * 100.0) / 100.0
                             : 0.0;
        return std::string(status_.load()) + VqFormatC("%zu/%zu :%.8lg%%", pos, len, percent);
    }
    case 2: return "Taging is finished. Analysing";
    case 3: return "Analysing Vector:" + VqFormatC("%ld", list_counter_.load());
    default: return status_.load();
    }
}

namespace {

// Text comes before the children and is written as it stands, so escaping must be done before it
// is stored. The line feed after each end tag becomes part of the parent's content.
void WriteElement(const VqBarnXmlRack* rack, std::string& out)
{
    out += '<';
    out += rack->GetName();
    out += '>';
    out += rack->Text;
    for (const VqBarnXmlRack* child : rack->Children) WriteElement(child, out);
    out += "</";
    out += rack->GetName();
    out += ">\n";
}

}  // namespace

std::string VqBarnXml::BuildDocumentText() const
{
    std::string out = GetXmlHeader() + "\n";
    // Only the document element is written; anything else opened at the top level is dropped.
    if (!root_->Children.empty()) WriteElement(root_->Children.front(), out);
    return out;
}

// ---------------------------------------------------------------------------------------------
// VqBarnFile

VqBarnFile::VqBarnFile(const std::string& mode)
    : VqBarnXml(mode), uncaught_at_construction_(std::uncaught_exceptions())
{
}

VqBarnFile::VqBarnFile(const std::string& fileName, const std::string& mode)
    : VqBarnXml(mode), uncaught_at_construction_(std::uncaught_exceptions())
{
    // If this throws, the destructor of VqBarnFile does not run, so Load and OpenForWrite must
    // close and remove what they opened before they throw.
    LoadFile(fileName);
}

VqBarnFile::VqBarnFile(const std::string& fileName, const std::string& mode,
                       const std::string& rootTag, const std::string& errorText)
    : VqBarnXml(mode), uncaught_at_construction_(std::uncaught_exceptions())
{
    // Done before the full load, so a file of another kind is refused with errorText and not with
    // a tag error. The match is exact: a root tag that carries attributes is not found.
    if (!IsWriteMode()) {
        FILE* f = std::fopen(fileName.c_str(), "rb");
        if (f == nullptr) throw std::logic_error("Canot file open " + fileName);
        std::string head(4096, '\0');
        size_t n = std::fread(head.data(), 1, head.size(), f);
        std::fclose(f);
        head.resize(n);
        if (head.find("<" + rootTag + ">") == std::string::npos)
            throw std::logic_error(errorText);
    }
    LoadFile(fileName);
}

void VqBarnFile::LoadFile(const std::string& fileName)
{
    file_name_ = fileName;
    if (IsWriteMode()) OpenForWrite();
    else Load();
}

void VqBarnFile::Load()
{
    SetStatus("Loading....");
    SetPhase(0);
    FILE* f = std::fopen(file_name_.c_str(), "rb");
    if (f == nullptr) throw std::logic_error(file_name_ + ": Cannot File Open");
    struct stat st {};
    size_t size = 0;
    // Only a first guess for the buffer; if the size is unknown or 0, reading starts with 128
    // bytes and grows.
    if (fstat(fileno(f), &st) == 0 && st.st_size > 0) size = static_cast<size_t>(st.st_size);
    std::string text;
    try {
        NoteReadMemory(size + 128);
        text.resize(size + 128);
    } catch (const std::exception&) {
        std::fclose(f);
        throw std::logic_error("Cannot get the temp memory for xml loading");
    }
    size_t used = 0;
    for (;;) {
        // Must come before the read: with no room left fread would be asked for 0 bytes, return 0
        // and look like the end of the file. The size is at least 128, so doubling always grows
        // it.
        if (used == text.size()) {
            try {
                text.resize(text.size() * 2);
            } catch (const std::exception&) {
                std::fclose(f);
                throw std::logic_error("Cannot get the temp memory for xml loading");
            }
        }
        size_t n = std::fread(text.data() + used, 1, text.size() - used, f);
        used += n;
        if (n == 0) break;
    }
    // fread returns 0 at the end of the file and on an error alike; the stream has to be asked
    // before it is closed.
    bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) throw std::logic_error(file_name_ + ": Cannot File Open");
    text.resize(used);
    size_t nul = text.find('\0');
    if (nul != std::string::npos) text.resize(nul);
    // CR LF becomes a line feed; a file with LF line ends reads the same.
    size_t out = 0;
    // Compacts in place: out never passes i, so no unread character is overwritten. A CR without a
    // following LF is kept.
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        text[out++] = text[i];
    }
    text.resize(out);
    SetDocumentText(std::move(text));
}

// Opens a temporary file next to the target, so that the final rename stays within one directory.
// An unusable target is reported here, while the caller can still react, and not first in the
// destructor.
void VqBarnFile::OpenForWrite()
{
    const std::string fail = "Cannot File Open " + file_name_;
    target_ = file_name_;
    struct stat st {};
    bool exists = false;
    if (lstat(target_.c_str(), &st) == 0) {
        if (S_ISLNK(st.st_mode)) {
            // Replace the file that the link names, not the link.
            char* real = realpath(target_.c_str(), nullptr);
            if (real != nullptr) {
                target_ = real;
                std::free(real);
            }
        }
        if (stat(target_.c_str(), &st) == 0) {
            exists = true;
            // A rename needs write access only to the directory, so it would replace a read-only
            // file without this test. The mode bits are checked as well because access succeeds
            // for root whatever they say.
            if (!S_ISREG(st.st_mode) || (st.st_mode & 0222) == 0 ||
                access(target_.c_str(), W_OK) != 0)
                throw std::logic_error(fail);
        }
    }
    static std::atomic<unsigned> counter{0};
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp_name_ = target_ + ".tmp" + std::to_string(getpid()) + "_" +
                     std::to_string(counter.fetch_add(1));
        // O_EXCL refuses a name that is taken, and the loop then tries the next counter value; any
        // other error ends it at once. Process id and shared counter keep objects and processes
        // apart.
        fd = open(temp_name_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        // Forgets the last name tried, so that DiscardTemporary cannot remove a file that this
        // object did not create.
        temp_name_.clear();
        throw std::logic_error(fail);
    }
    // The new file takes over the permission bits of the one it replaces; a failure here is
    // ignored.
    if (exists) (void)fchmod(fd, st.st_mode & 07777);
    file_ = fdopen(fd, "wb");
    if (file_ == nullptr) {
        // Without a stream the descriptor still belongs to this function; DiscardTemporary then
        // only removes the name.
        close(fd);
        DiscardTemporary();
        throw std::logic_error(fail);
    }
}

void VqBarnFile::DiscardTemporary()
{
    if (file_ != nullptr) {
        std::fclose(file_);
        file_ = nullptr;
    }
    if (!temp_name_.empty()) {
        std::remove(temp_name_.c_str());
        temp_name_.clear();
    }
}

VqBarnFile::~VqBarnFile() noexcept(false)
{
    if (!IsWriteMode() || file_ == nullptr) return;
    // Compared with the count at construction, not with zero: an object created and destroyed
    // while another exception is unwinding has 1 both times and still writes its document.
    if (std::uncaught_exceptions() > uncaught_at_construction_) {
        // An exception is unwinding: the document is incomplete, the old file stays.
        DiscardTemporary();
        return;
    }
    bool ok = false;
    try {
        std::string text = BuildDocumentText();
        std::string disk;
        disk.reserve(text.size() + text.size() / 16);
        for (char c : text) {
            if (c == '\n') disk += '\r';
            disk += c;
        }
        ok = std::fwrite(disk.data(), 1, disk.size(), file_) == disk.size();
    } catch (const std::exception&) {
        ok = false;
    }
    // The call stands before "&& ok" so that it runs even after an earlier failure; fclose below
    // must run in every case. Flushing and fsync precede the rename, so the target name is not
    // given to data still waiting in a buffer.
    ok = std::fflush(file_) == 0 && ok;
    ok = fsync(fileno(file_)) == 0 && ok;
    ok = std::fclose(file_) == 0 && ok;
    file_ = nullptr;
    // Until this call the old file is untouched; the rename puts the complete document in its
    // place in one step.
    if (ok) ok = std::rename(temp_name_.c_str(), target_.c_str()) == 0;
    if (ok) {
        temp_name_.clear();
        return;
    }
    DiscardTemporary();
    // The only notice of a failed write that the caller gets.
    throw std::logic_error("Cannot File Open " + file_name_);
}
