// SPDX-License-Identifier: MIT
// Starts a Windows program as a Windows caller does, with arguments of exact
// UTF-16 units: a lone surrogate has no form in a Unix command line, nor in
// any code page. The units arrive here as ASCII hex, so that nothing on the
// way in can change them:
//   spawn_units [--console=CODE_PAGE | --screen=CODE_PAGE] PROGRAM [HEX...]
// Each HEX is one argument, four hex digits a unit ("" for an empty one).
// The program gets this process's standard handles, and its exit status
// becomes this one's; 125 says that it could not be started. With --console
// it is attached to a console of its own, whose output code page is
// CODE_PAGE: a pseudoconsole, which needs no display. With --screen its
// standard handles are that console's too, as in a command prompt, and once
// it has ended, what the console shows goes to this process's standard
// output, in UTF-8: each row with its trailing blanks cut and a LF after it,
// up to the last row that is not blank.

// CreatePseudoConsole is of Windows 10 1809.
#define _WIN32_WINNT 0x0A00
#define NTDDI_VERSION 0x0A000006

#include <stdio.h>
#include <stdlib.h>
#include <wchar.h>

#include <windows.h>

enum { cannot_start = 125, command_line_units = 32767 };

// Given to this program itself, started in the new console to set its output
// code page: a console's code page is the console's, not a process's.
static const wchar_t set_code_page[] = L"--set-console-output-cp=";

static int hex_digit(wchar_t c)
{
    if (c >= L'0' && c <= L'9')
        return c - L'0';
    if (c >= L'a' && c <= L'f')
        return c - L'a' + 10;
    if (c >= L'A' && c <= L'F')
        return c - L'A' + 10;
    return -1;
}

// The units that hex stands for, or NULL when it is no whole number of
// four-digit units.
static wchar_t *units_of(const wchar_t *hex)
{
    const size_t length = wcslen(hex);
    if (length % 4 != 0)
        return NULL;
    wchar_t *units = calloc(length / 4 + 1, sizeof *units);
    for (size_t i = 0; units != NULL && i < length; ++i) {
        const int digit = hex_digit(hex[i]);
        if (digit < 0) {
            free(units);
            return NULL;
        }
        units[i / 4] = (wchar_t)(units[i / 4] << 4 | digit);
    }
    return units;
}

struct CommandLine {
    wchar_t units[command_line_units + 1];
    size_t length;
};

// Appends one unit; false when the command line is full.
static int put(struct CommandLine *line, wchar_t unit)
{
    if (line->length == command_line_units)
        return 0;
    line->units[line->length++] = unit;
    return 1;
}

// Appends the argument in double quotes, as the C runtime's start-up splits
// it back: backslashes are doubled only before a double quote, which itself
// gets a backslash.
static int put_quoted(struct CommandLine *line, const wchar_t *argument)
{
    int fits = (line->length == 0 || put(line, L' ')) && put(line, L'"');
    for (const wchar_t *at = argument;; ++at) {
        size_t backslashes = 0;
        for (; *at == L'\\'; ++at)
            ++backslashes;
        const int before_quote = *at == L'"' || *at == 0;
        for (size_t i = 0; i < (before_quote ? 2 * backslashes : backslashes); ++i)
            fits = fits && put(line, L'\\');
        if (*at == 0)
            break;
        if (*at == L'"')
            fits = fits && put(line, L'\\');
        fits = fits && put(line, *at);
    }
    return fits && put(line, L'"');
}

struct StandardHandles {
    HANDLE input, output, error;
};

static struct StandardHandles own_standard_handles(void)
{
    const struct StandardHandles own = {GetStdHandle(STD_INPUT_HANDLE), GetStdHandle(STD_OUTPUT_HANDLE),
                                        GetStdHandle(STD_ERROR_HANDLE)};
    return own;
}

// Starts the program with these standard handles, and the attributes if any;
// waits for it and returns its exit status.
static DWORD run(const wchar_t *program, struct CommandLine *line, struct StandardHandles handles,
                 LPPROC_THREAD_ATTRIBUTE_LIST attributes)
{
    STARTUPINFOEXW startup = {0};
    startup.StartupInfo.cb = sizeof startup;
    startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    startup.StartupInfo.hStdInput = handles.input;
    startup.StartupInfo.hStdOutput = handles.output;
    startup.StartupInfo.hStdError = handles.error;
    startup.lpAttributeList = attributes;
    const DWORD flags = attributes != NULL ? EXTENDED_STARTUPINFO_PRESENT : 0;
    PROCESS_INFORMATION process;
    line->units[line->length] = 0;
    if (!CreateProcessW(program, line->units, NULL, NULL, TRUE, flags, NULL, NULL, &startup.StartupInfo, &process)) {
        fprintf(stderr, "spawn_units: cannot start %ls: error %lu\n", program, GetLastError());
        return cannot_start;
    }
    DWORD status = cannot_start;
    if (WaitForSingleObject(process.hProcess, INFINITE) != WAIT_OBJECT_0 ||
        !GetExitCodeProcess(process.hProcess, &status)) {
        fprintf(stderr, "spawn_units: cannot wait for %ls: error %lu\n", program, GetLastError());
        status = cannot_start;
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return status;
}

struct Console {
    HPCON console;
    HANDLE input;                            // the console's keyboard, which nothing types on
    HANDLE output;                           // what the console shows, which nobody reads
    LPPROC_THREAD_ATTRIBUTE_LIST attributes; // attach a process to it
};

// A new console, or false.
static int make_console(struct Console *made)
{
    HANDLE console_input = NULL;
    HANDLE console_output = NULL;
    if (!CreatePipe(&console_input, &made->input, NULL, 0) || !CreatePipe(&made->output, &console_output, NULL, 0))
        return 0;
    const COORD size = {80, 25};
    const HRESULT result = CreatePseudoConsole(size, console_input, console_output, 0, &made->console);
    CloseHandle(console_input);
    CloseHandle(console_output);
    if (FAILED(result))
        return 0;
    SIZE_T room = 0;
    InitializeProcThreadAttributeList(NULL, 1, 0, &room);
    made->attributes = malloc(room);
    return made->attributes != NULL && InitializeProcThreadAttributeList(made->attributes, 1, 0, &room) &&
           UpdateProcThreadAttribute(made->attributes, 0, PROC_THREAD_ATTRIBUTE_PSEUDOCONSOLE, made->console,
                                     sizeof made->console, NULL, NULL);
}

// Puts this program's own path, into SELF too, and OPTION with VALUE after
// it, each quoted, on LINE: the start of the command line that starts this
// program again. Returns false when they do not fit.
static int put_self_with_option(struct CommandLine *line, wchar_t self[MAX_PATH], const wchar_t *option,
                                const wchar_t *value)
{
    wchar_t setting[64];
    const DWORD self_length = GetModuleFileNameW(NULL, self, MAX_PATH);
    if (self_length == 0 || self_length == MAX_PATH || wcslen(option) + wcslen(value) >= 64)
        return 0;
    wcscat(wcscpy(setting, option), value);
    return put_quoted(line, self) && put_quoted(line, setting);
}

// Sets the console's output code page, which only a process attached to it
// can: this program, started again in it. Returns false when it cannot.
static int set_output_code_page(struct Console *console, const wchar_t *code_page)
{
    wchar_t self[MAX_PATH];
    struct CommandLine line = {.length = 0};
    return put_self_with_option(&line, self, set_code_page, code_page) &&
           run(self, &line, own_standard_handles(), console->attributes) == 0;
}

static void close_console(struct Console *console)
{
    // The console may wait to show its last screen until it is read: closed
    // first, so that it does not.
    CloseHandle(console->output);
    CloseHandle(console->input);
    ClosePseudoConsole(console->console);
    DeleteProcThreadAttributeList(console->attributes);
    free(console->attributes);
}

// Writes what the console shows to standard output in UTF-8: each row with
// its trailing blanks cut and a LF after it, up to the last row that is not
// blank. Returns false when it cannot.
static int show_screen(HANDLE screen)
{
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(screen, &info) || info.dwSize.X <= 0 || info.dwSize.Y <= 0)
        return 0;
    const size_t width = (size_t)info.dwSize.X;
    wchar_t *rows = calloc((width + 1) * (size_t)info.dwSize.Y, sizeof *rows);
    if (rows == NULL)
        return 0;
    size_t length = 0;
    size_t shown = 0; // the length up to the end of the last row that is not blank
    for (SHORT y = 0; y < info.dwSize.Y; ++y) {
        const COORD start = {0, y};
        DWORD read = 0;
        if (!ReadConsoleOutputCharacterW(screen, rows + length, (DWORD)width, start, &read) || read > width) {
            free(rows);
            return 0;
        }
        size_t end = length + read;
        while (end > length && rows[end - 1] == L' ')
            --end;
        if (end > length)
            shown = end + 1;
        rows[end] = L'\n';
        length = end + 1;
    }
    int ok = 1;
    if (shown > 0) {
        const int bytes = WideCharToMultiByte(CP_UTF8, 0, rows, (int)shown, NULL, 0, NULL, NULL);
        char *text = bytes > 0 ? malloc((size_t)bytes) : NULL;
        DWORD written = 0;
        ok = text != NULL && WideCharToMultiByte(CP_UTF8, 0, rows, (int)shown, text, bytes, NULL, NULL) == bytes &&
             WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text, (DWORD)bytes, &written, NULL) && written == (DWORD)bytes;
        free(text);
    }
    free(rows);
    return ok;
}

// Given to this program itself, started in the new console to start the
// program there with the console's own handles and show the screen after.
static const wchar_t in_console[] = L"--in-console=";

// In the console: sets its output code page, starts the program with the
// console for its standard handles, and shows the screen once it has ended.
static DWORD run_in_console(const wchar_t *code_page, const wchar_t *program, struct CommandLine *line)
{
    SECURITY_ATTRIBUTES inherited = {sizeof inherited, NULL, TRUE};
    const DWORD shared = FILE_SHARE_READ | FILE_SHARE_WRITE;
    const HANDLE keyboard =
        CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, shared, &inherited, OPEN_EXISTING, 0, NULL);
    const HANDLE screen =
        CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, shared, &inherited, OPEN_EXISTING, 0, NULL);
    if (keyboard == INVALID_HANDLE_VALUE || screen == INVALID_HANDLE_VALUE ||
        !SetConsoleOutputCP((UINT)wcstoul(code_page, NULL, 10))) {
        fprintf(stderr, "spawn_units: cannot open the console with code page %ls: error %lu\n", code_page,
                GetLastError());
        return cannot_start;
    }
    const struct StandardHandles console = {keyboard, screen, screen};
    const DWORD status = run(program, line, console, NULL);
    if (!show_screen(screen)) {
        fprintf(stderr, "spawn_units: cannot read the screen: error %lu\n", GetLastError());
        return cannot_start;
    }
    CloseHandle(keyboard);
    CloseHandle(screen);
    return status;
}

static struct CommandLine command_line;

int wmain(int argc, wchar_t *argv[])
{
    if (argc == 2 && wcsncmp(argv[1], set_code_page, wcslen(set_code_page)) == 0)
        return SetConsoleOutputCP((UINT)wcstoul(argv[1] + wcslen(set_code_page), NULL, 10)) ? 0 : 1;
    const wchar_t console_option[] = L"--console=";
    const wchar_t screen_option[] = L"--screen=";
    const wchar_t *console_code_page = NULL;
    const wchar_t *screen_code_page = NULL;
    const wchar_t *in_console_code_page = NULL;
    int first = 1;
    if (argc > 1 && wcsncmp(argv[1], console_option, wcslen(console_option)) == 0)
        console_code_page = argv[first++] + wcslen(console_option);
    else if (argc > 1 && wcsncmp(argv[1], screen_option, wcslen(screen_option)) == 0)
        screen_code_page = argv[first++] + wcslen(screen_option);
    else if (argc > 1 && wcsncmp(argv[1], in_console, wcslen(in_console)) == 0)
        in_console_code_page = argv[first++] + wcslen(in_console);
    if (first >= argc) {
        fputs("usage: spawn_units [--console=CODE_PAGE | --screen=CODE_PAGE] PROGRAM [HEX...]\n", stderr);
        return cannot_start;
    }
    const wchar_t *program = argv[first];

    if (screen_code_page != NULL) {
        // This program again, in the console, with the same arguments.
        wchar_t self[MAX_PATH];
        int fits = put_self_with_option(&command_line, self, in_console, screen_code_page);
        for (int i = first; fits && i < argc; ++i)
            fits = put_quoted(&command_line, argv[i]);
        struct Console console;
        if (!fits || !make_console(&console)) {
            fprintf(stderr, "spawn_units: cannot make a console: error %lu\n", GetLastError());
            return cannot_start;
        }
        const DWORD status = run(self, &command_line, own_standard_handles(), console.attributes);
        close_console(&console);
        return (int)status;
    }

    int fits = put_quoted(&command_line, program);
    for (int i = first + 1; fits && i < argc; ++i) {
        wchar_t *units = units_of(argv[i]);
        if (units == NULL) {
            fprintf(stderr, "spawn_units: argument %d is no hex of UTF-16 units\n", i - first);
            return cannot_start;
        }
        fits = put_quoted(&command_line, units);
        free(units);
    }
    if (!fits) {
        fputs("spawn_units: the arguments do not fit in a command line\n", stderr);
        return cannot_start;
    }

    if (in_console_code_page != NULL)
        return (int)run_in_console(in_console_code_page, program, &command_line);
    if (console_code_page == NULL)
        return (int)run(program, &command_line, own_standard_handles(), NULL);
    struct Console console;
    if (!make_console(&console) || !set_output_code_page(&console, console_code_page)) {
        fprintf(stderr, "spawn_units: cannot make a console with code page %ls: error %lu\n", console_code_page,
                GetLastError());
        return cannot_start;
    }
    const DWORD status = run(program, &command_line, own_standard_handles(), console.attributes);
    close_console(&console);
    return (int)status;
}
