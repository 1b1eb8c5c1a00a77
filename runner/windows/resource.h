#pragma once
// Resource identifiers of tinctoria_desk.exe.

#define IDI_APP_ICON 101
