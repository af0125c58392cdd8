// Writing the data file. The document is printed directly in the toolkit's
// indented JSON form (four blanks per level, keys in ascending order, the
// same escapes), which is several times faster than building a QJsonObject
// tree of every item and printing that.

#include "core/storagemanager.h"

#include "platform/atomicfile.h"

#include <algorithm>

namespace {

// Prints JSON straight into a byte buffer that is larger than its content. Callers announce each
// value with element() or key() before writing it, and pair each open() with a close(). The comma
// logic rests on one flag: open() sets it so the first entry gets no comma, and close() clears it
// so the next sibling does. Writing "a" and "b" into an array gives the bracket, an indented "a",
// a comma, an indented "b", and the closing bracket on its own line.
class IndentedJson
{
public:
    // The size is only an estimate; room() grows the buffer when it proves too small.
    explicit IndentedJson(qsizetype expectedSize) { m_out.resize(expectedSize); }

    // Ends the document: adds the final newline and cuts off the unused space. Call it once, after
    // the last close(), since a second call would add another newline.
    QByteArray &result()
    {
        put('\n');
        m_out.resize(m_size);
        return m_out;
    }

    void open(char bracket)
    {
        put(bracket);
        ++m_level;
        m_first = true;
    }

    // The level drops before the line break so that the bracket lines up with the line that opened
    // it. An empty container still spans two lines.
    void close(char bracket)
    {
        --m_level;
        newLine();
        put(bracket);
        m_first = false;
    }

    // Starts the next element of an array.
    void element()
    {
        if (!m_first)
            put(',');
        m_first = false;
        newLine();
    }

    // Starts the next member of an object; members must come in key order.
    void key(QLatin1StringView name)
    {
        element();
        // The four extra bytes are two quotes, the colon and the blank. The name is copied without
        // escaping, so this overload is for plain ASCII literals; names that come from the data go
        // through the QString overload.
        char *out = room(name.size() + 4);
        *out++ = '"';
        out = std::copy(name.begin(), name.end(), out);
        *out++ = '"';
        *out++ = ':';
        *out++ = ' ';
        m_size = out - m_out.data();
    }

    void key(const QString &name)
    {
        element();
        string(name);
        put(':');
        put(' ');
    }

    void string(const QString &text);

    void number(qint64 value)
    {
        const QByteArray digits = QByteArray::number(value);
        char *out = room(digits.size());
        m_size = std::copy(digits.begin(), digits.end(), out) - m_out.data();
    }

    void member(QLatin1StringView name, const QString &text)
    {
        key(name);
        string(text);
    }

private:
    // Space for `count` more bytes at the end; the caller sets m_size.
    char *room(qsizetype count)
    {
        // Doubling keeps the number of reallocations low: with 4096 bytes, 4090 used and 20
        // wanted, the buffer grows to 8192. Growing may move the buffer, so a pointer from an
        // earlier call must not be used after this one.
        if (m_size + count > m_out.size())
            m_out.resize(std::max(m_out.size() * 2, m_size + count));
        return m_out.data() + m_size;
    }

    void put(char c)
    {
        *room(1) = c;
        ++m_size;
    }

    void newLine()
    {
        // One line break plus four blanks per level, so level 2 takes nine bytes.
        char *out = room(1 + m_level * 4);
        *out++ = '\n';
        m_size = std::fill_n(out, m_level * 4, ' ') - m_out.data();
    }

    // The size of this array is the space available; m_size says how much of it is written.
    QByteArray m_out;
    qsizetype m_size = 0;
    int m_level = 0;
    bool m_first = true;
};

// Writes the text quoted, as UTF-8. Space for the worst case is reserved once up front, which is
// why the loop can write through a bare pointer without checking bounds.
void IndentedJson::string(const QString &text)
{
    static const char digits[] = "0123456789abcdef";
    // Six bytes per unit covers the longest escape; a pair takes four for two.
    char *out = room(text.size() * 6 + 2);
    *out++ = '"';
    const char16_t *unit = reinterpret_cast<const char16_t *>(text.utf16());
    const char16_t *end = unit + text.size();
    while (unit != end) {
        const char16_t u = *unit++;
        // Plain ASCII is the common case and is tested first. The slash and 0x7F also pass through
        // unescaped.
        if (u >= 0x20 && u < 0x80 && u != '"' && u != '\\') {
            *out++ = char(u);
        } else if (u < 0x80) {
            *out++ = '\\';
            switch (u) {
            case '"':
                *out++ = '"';
                break;
            case '\\':
                *out++ = '\\';
                break;
            case '\b':
                *out++ = 'b';
                break;
            case '\f':
                *out++ = 'f';
                break;
            case '\n':
                *out++ = 'n';
                break;
            case '\r':
                *out++ = 'r';
                break;
            case '\t':
                *out++ = 't';
                break;
            default:
                *out++ = 'u';
                *out++ = '0';
                *out++ = '0';
                *out++ = digits[u >> 4];
                *out++ = digits[u & 0xF];
            }
        } else if (u < 0x800) {
            *out++ = char(0xC0 | (u >> 6));
            *out++ = char(0x80 | (u & 0x3F));
        } else if (QChar::isHighSurrogate(u) && unit != end && QChar::isLowSurrogate(*unit)) {
            // Joins the pair and consumes its second unit. D83D DE00 gives U+1F600, written as F0
            // 9F 98 80. A high surrogate at the end of the text fails the test above and is
            // escaped as a lone one.
            const char32_t c = QChar::surrogateToUcs4(u, *unit++);
            *out++ = char(0xF0 | (c >> 18));
            *out++ = char(0x80 | ((c >> 12) & 0x3F));
            *out++ = char(0x80 | ((c >> 6) & 0x3F));
            *out++ = char(0x80 | (c & 0x3F));
        } else if (QChar::isSurrogate(u)) {
            // A lone surrogate has no UTF-8 form.
            *out++ = '\\';
            *out++ = 'u';
            *out++ = digits[u >> 12];
            *out++ = digits[(u >> 8) & 0xF];
            *out++ = digits[(u >> 4) & 0xF];
            *out++ = digits[u & 0xF];
        } else {
            *out++ = char(0xE0 | (u >> 12));
            *out++ = char(0x80 | ((u >> 6) & 0x3F));
            *out++ = char(0x80 | (u & 0x3F));
        }
    }
    *out++ = '"';
    m_size = out - m_out.data();
}

// The four fields of an item; the members that sort around them are the
// caller's.
void writeFields(IndentedJson &json, const LauncherElement &item, bool withIdentity)
{
    // The calls stand in ascending key order, which the output format needs; "id" and "type" have
    // their fixed places even though template items leave them out.
    json.member(QLatin1StringView("iconPath"), item.iconPath);
    if (withIdentity)
        json.member(QLatin1StringView("id"), item.id);
    json.member(QLatin1StringView("name"), item.name);
    json.member(QLatin1StringView("shortcutType"), item.shortcutType);
    if (withIdentity)
        json.member(QLatin1StringView("type"), QStringLiteral("shortcut"));
    json.member(QLatin1StringView("value"), item.value);
}

// The literal keys below are written in ascending order by hand, so a new key must be put in its
// sorted place.
QByteArray documentOf(const LauncherData &data)
{
    qsizetype items = 0;
    for (const QList<LauncherElement> &list : data.sectionElements)
        items += list.size();
    // A rough guess to avoid regrowth: 100 items reserve 36096 bytes. Template items are not
    // counted.
    IndentedJson json(4096 + items * 320);

    json.open('{');
    json.key(QLatin1StringView("categories"));
    json.open('[');
    for (const QString &name : data.categories) {
        json.element();
        json.string(name);
    }
    json.close(']');

    json.key(QLatin1StringView("categoryIcons"));
    json.open('{');
    // QMap iterates in ascending key order, so the members need no sorting here.
    for (auto it = data.categoryIcons.constBegin(); it != data.categoryIcons.constEnd(); ++it) {
        json.key(it.key());
        json.number(it.value());
    }
    json.close('}');

    json.member(QLatin1StringView("defaultCategory"), data.defaultCategory);

    json.key(QLatin1StringView("sectionElements"));
    json.open('{');
    for (auto it = data.sectionElements.constBegin(); it != data.sectionElements.constEnd(); ++it) {
        json.key(it.key());
        json.open('[');
        for (const LauncherElement &item : it.value()) {
            json.element();
            json.open('{');
            writeFields(json, item, true);
            json.close('}');
        }
        json.close(']');
    }
    json.close('}');

    json.key(QLatin1StringView("templates"));
    json.open('[');
    for (const SectionTemplate &tpl : data.templates) {
        json.element();
        json.open('{');
        json.key(QLatin1StringView("icon"));
        json.number(tpl.icon);
        json.key(QLatin1StringView("items"));
        json.open('[');
        for (const LauncherElement &item : tpl.items) {
            json.element();
            json.open('{');
            writeFields(json, item, false);
            json.close('}');
        }
        json.close(']');
        json.member(QLatin1StringView("name"), tpl.name);
        json.close('}');
    }
    json.close(']');
    json.close('}');
    // The buffer is a member of the local printer, so it is moved out instead of copied.
    return std::move(json.result());
}

} // namespace

bool StorageManager::saveData(const QString &filePath, const LauncherData &data)
{
    const QByteArray document = documentOf(data);
    // Checked before anything is written, so data that is too large leaves the present file
    // untouched. A document of exactly the limit is still written.
    if (document.size() > fileSizeLimit())
        return false;
    return AtomicFile::write(filePath, document);
}
