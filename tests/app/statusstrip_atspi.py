"""Drives mz350 through the accessibility bus and checks its status strip.

  statusstrip_atspi.py builtin   : mz350 --simulator is running (also: Ctrl+Tab)
  statusstrip_atspi.py separate  : mz350 --net against mz350-sim is running, with
                                   administrator rights and mode P01 (3) holding a music band 1
                                   gain of +6.0 dB
Every wait polls with a bound; none sleeps a fixed time to let something happen.
"""
import subprocess
import sys

import pyatspi

import atspi_common
from atspi_common import application, fail, find, press, walk

LIMIT = 30.0


def eventually(what, probe, limit=LIMIT, now=None):
    return atspi_common.eventually(what, probe, limit, now)


def strip(app):
    return find(app, 'filler', contains=' | ')


# Qt's own captions of the boxes' buttons, in the page's language (Chinese here).
YES = ('是', 'Yes')
OK = ('确定', 'OK')


def answer_box(app, contains, button):
    """Presses the button captioned one of `button` in the message box whose text contains
    `contains`."""
    def box():
        for top in app:
            if top is not None and find(top, 'label', contains=contains):
                return top
        return None
    found = eventually('a box saying ' + contains, box)
    def the_button():
        for node in walk(found):
            caption = node.name.replace('&', '')
            if node.getRoleName() == 'push button' and caption.startswith(button):
                return node
        return None
    press(eventually('/'.join(button) + ' in the box', the_button))


def unsaved_is(app, count):
    eventually('the strip to count %d unsaved' % count,
               lambda: find(app, 'label', name='未保存 %d' % count))


def builtin():
    app = eventually('the program on the bus', application)
    line = eventually('the strip naming the simulated processor',
                      lambda: (strip(app) and strip(app).name.startswith('模拟处理器 | ')
                               and strip(app)))
    if not find(app, 'label', name='模拟处理器'):
        fail('no strip part reads exactly 模拟处理器: ' + line.name)
    frame = find(app, 'frame')
    if '模拟处理器' not in frame.name:
        fail('the title does not say so: ' + frame.name)
    print('builtin: ' + line.name + ' / title ' + frame.name)

    # Ctrl+Tab shows the next tab, as a keyboard user expects of tabs.
    def shown_tab(name):
        for node in walk(app):
            if node.name == name:
                states = node.getState()
                if states.contains(pyatspi.STATE_CHECKED) or states.contains(
                        pyatspi.STATE_SELECTED):
                    return node
        return None
    music = eventually('the Music tab shown', lambda: shown_tab('音乐'))
    # A click on the tab already shown gives the window the keyboard and changes nothing.
    box = music.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    subprocess.run(['xdotool', 'mousemove', str(box.x + box.width // 2),
                    str(box.y + box.height // 2), 'click', '1', 'key', 'ctrl+Tab'], check=True)
    eventually('Ctrl+Tab to show the next tab', lambda: shown_tab('话筒1/2'))
    print('builtin: Ctrl+Tab showed the next tab')


def gain_slider(app, band):
    return find(app, 'slider', name='增益 %d' % band)


def separate():
    app = eventually('the program on the bus', application)
    eventually('the strip naming mz350-sim by its address',
               lambda: find(app, 'label', starts='模拟处理器 · 127.0.0.1:'))
    unsaved_is(app, 0)

    # One EQ edit: band 2's gain on the music panel.
    slider = eventually('band 2 gain', lambda: gain_slider(app, 2))
    slider.queryValue().currentValue = 3.0
    unsaved_is(app, 1)

    # Write to the mode the screens were read from: the question names it and the one field.
    press(eventually('the System tab', lambda: find(app, 'push button', name='系统设置')))
    dialog = eventually('the System dialog', lambda: find(app, 'dialog', name='系统设置'))
    press(eventually('Write', lambda: find(dialog, 'push button', name='写入')))
    answer_box(app, '模式 POP 的存储数据？将改变 1 项', YES)
    answer_box(app, '写入配置成功', OK)
    unsaved_is(app, 0)

    # Read of another mode: P01's data becomes what plays (the running mode stays POP).
    combo = eventually('the mode list', lambda: find(dialog, 'combo box', name='当前模式'))
    box = combo.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    subprocess.run(['xdotool', 'mousemove', str(box.x + box.width // 2),
                    str(box.y + box.height // 2), 'click', '1'], check=True)
    subprocess.run(['xdotool', 'key', 'Down', 'Down', 'Down', 'Return'], check=True)
    eventually('P01 chosen', lambda: combo.queryText().getText(0, -1) == 'P01')
    press(find(dialog, 'push button', name='读取'))
    # The compare of the processor and P01 comes first, every difference checked.
    apply = eventually('the compare before the Read',
                       lambda: find(app, 'push button', name='将所选写入处理器'))
    eventually('the compare to offer its rows', lambda: apply.getState().contains(
        pyatspi.STATE_ENABLED))
    press(apply)
    answer_box(app, '读取成功', OK)
    eventually('band 1 showing P01 (+6.0 dB)',
               lambda: abs(gain_slider(app, 1).queryValue().currentValue - 6.0) < 0.01)
    eventually('the strip saying POP plays', lambda: find(app, 'label', name='播放 POP'))
    unsaved_is(app, 0)
    if abs(gain_slider(app, 2).queryValue().currentValue) > 0.01:
        fail('band 2 still shows the edit after reading P01')
    print('separate: ' + strip(app).name)


if __name__ == '__main__':
    {'builtin': builtin, 'separate': separate}[sys.argv[1]]()
