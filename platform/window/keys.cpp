// Physical keys (USB HID usage codes, as SDL numbers its scancodes) to the
// virtual-key codes of a US keyboard layout.
#include "platform/window/window.h"

namespace {

// A lookup filled once during static initialisation. A code not assigned below stays 0, which
// means no key, and TranslateEvent drops events for such keys.
struct KeyTable {
    unsigned char vk[256] = {};

    KeyTable() {
        // Codes 4 to 29 are the letters, stored as capitals whatever Shift does: 4 gives 'A' and
        // 29 gives 'Z'.
        for (int i = 0; i < 26; ++i) vk[4 + i] = static_cast<unsigned char>('A' + i);
        // Digits 1 to 9 take codes 30 to 38, but 0 follows 9 at code 39, so it needs a line of its
        // own.
        for (int i = 0; i < 9; ++i) vk[30 + i] = static_cast<unsigned char>('1' + i);
        vk[39] = '0';
        vk[40] = VK_RETURN;
        vk[41] = VK_ESCAPE;
        vk[42] = VK_BACK;
        vk[43] = VK_TAB;
        vk[44] = VK_SPACE;
        vk[45] = VK_OEM_MINUS;
        vk[46] = VK_OEM_PLUS;
        vk[47] = VK_OEM_4;
        vk[48] = VK_OEM_6;
        vk[49] = VK_OEM_5;
        vk[50] = VK_OEM_5;  // non-US hash, where the backslash key is on US keyboards
        vk[51] = VK_OEM_1;
        vk[52] = VK_OEM_7;
        vk[53] = VK_OEM_3;
        vk[54] = VK_OEM_COMMA;
        vk[55] = VK_OEM_PERIOD;
        vk[56] = VK_OEM_2;
        vk[57] = VK_CAPITAL;
        for (int i = 0; i < 12; ++i) vk[58 + i] = static_cast<unsigned char>(VK_F1 + i);
        vk[70] = VK_SNAPSHOT;
        vk[71] = VK_SCROLL;
        vk[72] = VK_PAUSE;
        vk[73] = VK_INSERT;
        vk[74] = VK_HOME;
        vk[75] = VK_PRIOR;
        vk[76] = VK_DELETE;
        vk[77] = VK_END;
        vk[78] = VK_NEXT;
        vk[79] = VK_RIGHT;
        vk[80] = VK_LEFT;
        vk[81] = VK_DOWN;
        vk[82] = VK_UP;
        vk[83] = VK_NUMLOCK;
        vk[84] = VK_DIVIDE;
        vk[85] = VK_MULTIPLY;
        vk[86] = VK_SUBTRACT;
        vk[87] = VK_ADD;
        vk[88] = VK_RETURN;  // keypad Enter
        for (int i = 0; i < 9; ++i) vk[89 + i] = static_cast<unsigned char>(VK_NUMPAD0 + 1 + i);
        vk[98] = VK_NUMPAD0;
        vk[99] = VK_DECIMAL;
        vk[100] = VK_OEM_102;
        vk[101] = VK_APPS;
        // F13 to F24 sit at 104 to 115, apart from F1 to F12 at 58 to 69; both runs count on from
        // VK_F1.
        for (int i = 0; i < 12; ++i) vk[104 + i] = static_cast<unsigned char>(VK_F1 + 12 + i);
        // Left and right modifiers fold into one code, so the virtual key alone does not tell left
        // Ctrl (224) from right Ctrl (228).
        vk[224] = VK_CONTROL;
        vk[225] = VK_SHIFT;
        vk[226] = VK_MENU;
        vk[227] = VK_LWIN;
        vk[228] = VK_CONTROL;
        vk[229] = VK_SHIFT;
        vk[230] = VK_MENU;
        vk[231] = VK_RWIN;
    }
};

const KeyTable keyTable;

}  // namespace

int VirtualKeyFromUsbCode(int usbCode) {
    // SDL also has scancodes above 255; they lie outside the table and count as no key.
    if (usbCode < 0 || usbCode > 255) return 0;
    return keyTable.vk[usbCode];
}
