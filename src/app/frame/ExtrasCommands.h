#pragma once

class CKestrixView;

/// Registers the view's handlers of the side-service commands: Save Thread, Save Chat, Print
/// Thread, Preview, Email and NetSetting. Each checks the current panel and the selection, refuses
/// with its message when the command does not fit, and otherwise hands the work on.
void registerExtrasCommands(CKestrixView& view);
