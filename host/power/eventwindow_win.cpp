/*
 * Receives power-setting broadcasts through a window that is never shown and hands them to a C++
 * handler. The constructor creates the window, stores the object's pointer in its user data and
 * then registers three settings; the window procedure reads that pointer back, maps the GUID to a
 * PowerSetting and calls deliver(). The destructor undoes this in reverse order. Messages arrive
 * only while the creating thread dispatches them, and the window must be destroyed on that same
 * thread.
 */
#include "host/power/eventwindow.h"

#include <windows.h>

namespace host {

namespace {

constexpr wchar_t kClassName[] = L"equalizer_event_window";

// GUID_CONSOLE_DISPLAY_STATE, GUID_SYSTEM_AWAYMODE, GUID_POWER_SAVING_STATUS, in the order
// they are registered.
constexpr GUID kDisplayState
    = { 0x6fe69556, 0x704a, 0x47a0, { 0x8f, 0x24, 0xc2, 0x8d, 0x93, 0x6f, 0xda, 0x47 } };
constexpr GUID kAwayMode
    = { 0x98a7f580, 0x01f7, 0x48aa, { 0x9c, 0x0f, 0x44, 0x35, 0x2c, 0x29, 0xe5, 0xc0 } };
constexpr GUID kPowerSaving
    = { 0xe00958c0, 0xc213, 0x4ace, { 0xac, 0x77, 0xfe, 0xcc, 0xed, 0x2e, 0xee, 0xa5 } };

LRESULT CALLBACK eventWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_POWERBROADCAST && wParam == PBT_POWERSETTINGCHANGE && lParam != 0) {
        const auto *setting = reinterpret_cast<const POWERBROADCAST_SETTING *>(lParam);
        // Null while CreateWindowExW is still running and again once the destructor has cleared
        // it; such messages reach no handler.
        auto *self = reinterpret_cast<EventWindow *>(GetWindowLongPtrW(window, GWLP_USERDATA));
        const bool hasData = setting->DataLength > 0;
        const quint8 data = hasData ? setting->Data[0] : 0;
        // Nothing may be thrown back into the system's callback.
        try {
            if (self && IsEqualGUID(setting->PowerSetting, kDisplayState) && hasData)
                self->deliver(PowerSetting::ConsoleDisplayState, data);
            else if (self && IsEqualGUID(setting->PowerSetting, kAwayMode) && hasData)
                self->deliver(PowerSetting::SystemAwayMode, data);
            else if (self && IsEqualGUID(setting->PowerSetting, kPowerSaving))
                self->deliver(PowerSetting::PowerSavingStatus, data);
        } catch (...) { }
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

} // namespace

EventWindow::EventWindow(Handler handler, QObject *parent)
    : QObject(parent)
    , m_handler(std::move(handler))
{
    // Registering a second time (a second instance) fails harmlessly: the class is the same.
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = eventWindowProc;
    windowClass.lpszClassName = kClassName;
    RegisterClassW(&windowClass);
    HWND window = CreateWindowExW(WS_EX_NOACTIVATE, kClassName, L"", WS_DISABLED, 0, 0, 0, 0,
        nullptr, nullptr, nullptr, nullptr);
    m_window = window;
    // Without a window the object stays inert: the registrations remain null and the destructor
    // has nothing to undo.
    if (!window)
        return;
    // Stored before registering, so that the first notification already finds its object.
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    const GUID *settings[] = { &kDisplayState, &kAwayMode, &kPowerSaving };
    for (int i = 0; i < 3; ++i)
        m_registrations[i]
            = RegisterPowerSettingNotification(window, settings[i], DEVICE_NOTIFY_WINDOW_HANDLE);
}

EventWindow::~EventWindow()
{
    for (void *registration : m_registrations) {
        if (registration)
            UnregisterPowerSettingNotification(static_cast<HPOWERNOTIFY>(registration));
    }
    if (m_window) {
        // Destroying the window sends it further messages; with the pointer cleared they cannot
        // reach an object that is being torn down.
        SetWindowLongPtrW(static_cast<HWND>(m_window), GWLP_USERDATA, 0);
        DestroyWindow(static_cast<HWND>(m_window));
    }
}

void EventWindow::deliver(PowerSetting setting, quint8 data)
{
    // Calling an empty std::function would throw.
    if (m_handler)
        m_handler(setting, data);
}

} // namespace host
