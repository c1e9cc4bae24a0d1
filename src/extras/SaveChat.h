#pragma once

#include "extras/RtfTranscript.h"

#include <span>

class QWidget;

/// Asks where to save the chat transcript (offering today's date, "YYYY-MM-DD.rtf") and saves
/// it there as RTF. A blank transcript leaves an empty file and says so; a file that cannot
/// be created is reported. Nothing happens when the user cancels.
void SaveChatTranscript(std::span<const TranscriptEntry> entries, QWidget* owner);
