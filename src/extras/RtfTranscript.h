#pragma once

#include <QByteArray>
#include <QString>

#include <span>

/** @short One entry of a chat transcript: the header line and the message, each as shown
 *  (line ends included). */
struct TranscriptEntry {
    QString header;
    QString body;
};

/// The transcript as an RTF 1.x document: Arial 9 point, each header in red and each body in
/// black, neither bold nor underlined. Line ends become paragraph ends; characters beyond
/// ASCII are written as Unicode escapes, so any word processor shows the text as it was.
QByteArray TranscriptRtf(std::span<const TranscriptEntry> entries);

/// True when the transcript holds no text at all.
bool IsBlankTranscript(std::span<const TranscriptEntry> entries);

/// How saving a transcript ended.
enum class TranscriptSave {
    Saved,
    Blank,     ///< the file was created and left empty: there was nothing to save
    FileFailed ///< the file could not be created or written
};

/// Creates (or empties) the file, then writes the transcript into it as RTF unless it is
/// blank.
TranscriptSave SaveTranscript(const QString& path, std::span<const TranscriptEntry> entries);
