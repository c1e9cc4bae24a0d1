#pragma once

#include <QString>
#include <QStringView>

#include <cstddef>
#include <iterator>
#include <memory>
#include <optional>

/** @short The XML documents that list-like operations return inside a string result.
 *
 * Records are found by tag name anywhere in the document, in document order; fields are
 * read by position from the record's child nodes (white space between them does not count).
 */
enum class DocumentKind {
    ThreadList,
    Thread,
    User,
    ExpertList,
    ContactList,
    MessageList,
    ScoreList
};

/// The record tag of a kind, the most records read and the field slots of each record.
struct DocumentShape {
    const char* recordTag;
    size_t recordLimit; ///< SIZE_MAX: every record
    int fieldSlots;
};
DocumentShape documentShape(DocumentKind kind);

struct DocumentStorage;
struct ResultDocument;

/** @short One record of a result document: a light handle on the document's storage, which
 * it keeps alive, so a record copied out stays valid after its document is gone. */
class DocumentRecord {
public:
    DocumentRecord() = default;
    /// The field's text; empty when the record has no such field (fewer children, or a
    /// position past the kind's field slots).
    QString text(int field) const;
    /// The field converted like atoi (leading digits, else 0).
    int number(int field) const;

private:
    friend class DocumentRecords;
    DocumentRecord(std::shared_ptr<const DocumentStorage> storage, size_t index);

    std::shared_ptr<const DocumentStorage> m_storage;
    size_t m_index = 0;
};

/** @short The records of one document, in document order.
 *
 * Stored compactly for a document of any size: the text of every field read lies back to
 * back in one block, with a small fixed entry per record and per field, so reading takes
 * about as much memory as the document holds text, however many (empty) records it has.
 * Records are handed out as DocumentRecord values.
 */
class DocumentRecords {
public:
    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = DocumentRecord;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = DocumentRecord;

        const_iterator() = default;
        DocumentRecord operator*() const;
        const_iterator& operator++();
        const_iterator operator++(int);
        bool operator==(const const_iterator& other) const;

    private:
        friend class DocumentRecords;
        const_iterator(const DocumentRecords* records, size_t index);

        const DocumentRecords* m_records = nullptr;
        size_t m_index = 0;
    };

    DocumentRecords() = default;
    size_t size() const;
    bool empty() const;
    DocumentRecord operator[](size_t index) const;
    DocumentRecord front() const;
    DocumentRecord back() const;
    const_iterator begin() const;
    const_iterator end() const;
    /// Bytes the storage holds: field text and tables (what the records cost, whatever the
    /// document's markup was).
    size_t heldBytes() const;

private:
    friend ResultDocument readResultDocument(const QString& xml, DocumentKind kind);
    explicit DocumentRecords(std::shared_ptr<const DocumentStorage> storage);

    std::shared_ptr<const DocumentStorage> m_storage;
};

struct ResultDocument {
    bool loaded = false;     ///< false: not well-formed -> caller shows kDocumentLoadFailed
    DocumentRecords records; ///< capped per kind (thread list: all)
};

/// Reads the records of one document kind. A document with a document type declaration is
/// refused like a malformed one: no service document carries one, and refusing it keeps
/// entity expansion out of hostile input.
ResultDocument readResultDocument(const QString& xml, DocumentKind kind);

/// The number of the first PKID element; nullopt when the document is not well-formed or has
/// no PKID element.
std::optional<int> readUserId(const QString& userDocument);

/// Converts like the C library's atoi: leading white space, an optional sign, then decimal
/// digits; 0 when there are none. Values beyond the int range saturate.
int atoiLike(QStringView text);

inline constexpr char kDocumentLoadFailed[] = "Failed loading the XML stream into the DOM.";
