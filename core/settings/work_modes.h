#pragma once
// The modes the settings store as bytes, by name: the work screen of the main
// window (Settings::WorkMode, and the fixed mode RabMTip) and the storage
// mode (Settings::DbMode: 2 network, any other value local).
#include <QtGlobal>

enum class WorkMode : quint8 { BackOffice = 0, Hall = 1, Kitchen = 2, CashDesk = 3, Settings = 4 };
enum class StorageMode : quint8 { Local = 0, Network = 2 };

// The stored byte compares with the names: s.WorkMode == WorkMode::Hall.
constexpr bool operator==(quint8 stored, WorkMode mode) { return stored == quint8(mode); }
constexpr bool operator==(quint8 stored, StorageMode mode) { return stored == quint8(mode); }
