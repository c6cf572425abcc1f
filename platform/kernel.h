// The kernel's part of the Windows API that Kestrune 2 uses: the basic types,
// module handles and the module's path, threads, time and the process id.
// On Windows these are the system's own headers; on Linux the layer declares
// them here and implements them in platform/posix/.
#pragma once

#ifdef _WIN32

// Windows Sockets 2 must come before windows.h, which would otherwise bring in
// the first version's declarations.
#include <winsock2.h>
#include <windows.h>

#else

#include <cstddef>
#include <cstdint>

#define WINAPI
#define CALLBACK
#define APIENTRY

using BYTE = unsigned char;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using BOOL = int;
using UINT = unsigned int;
using LONG = std::int32_t;
using INT_PTR = std::intptr_t;
using UINT_PTR = std::uintptr_t;
using LONG_PTR = std::intptr_t;
using CHAR = char;
using LPSTR = char*;
using LPCSTR = const char*;
using LPVOID = void*;
using HANDLE = void*;

struct HINSTANCE__;
using HINSTANCE = HINSTANCE__*;
using HMODULE = HINSTANCE;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

using LPTHREAD_START_ROUTINE = DWORD (*)(LPVOID);

#define INFINITE 0xFFFFFFFF
#define WAIT_OBJECT_0 0
#define WAIT_TIMEOUT 258
#define WAIT_FAILED 0xFFFFFFFF

// The full path of the module's file; null module: the running executable.
DWORD GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD size);

// Threads and time.
HANDLE CreateThread(void* security, std::size_t stackSize, LPTHREAD_START_ROUTINE routine, LPVOID parameter,
                    DWORD flags, DWORD* threadId);
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);
BOOL CloseHandle(HANDLE handle);
void Sleep(DWORD milliseconds);
DWORD GetCurrentThreadId();
DWORD GetCurrentProcessId();

#endif  // _WIN32
