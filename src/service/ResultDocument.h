#pragma once

#include <QString>
#include <QStringView>

#include <optional>
#include <vector>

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

struct DocumentRecord {
    std::vector<QString> fields; ///< exactly the kind's field slots; missing ones empty
    /// The field's text, empty when out of range.
    QString text(int field) const;
    /// The field converted like atoi (leading digits, else 0).
    int number(int field) const;
};

struct ResultDocument {
    bool loaded = false; ///< false: not well-formed -> caller shows kDocumentLoadFailed
    std::vector<DocumentRecord> records; ///< capped per kind (thread list: all)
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
