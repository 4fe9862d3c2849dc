"""Drives the Processors view of mz350 through the accessibility bus.

  processors_atspi.py PORTS : mz350 runs with --net 127.0.0.1:PORT for each line of PORTS

Opens the view from the left bar, reads the table's rows (each processor once, by address),
chooses three rows through the table's selection, runs Back up on them and reads each row's
result. Every wait polls with a bound; none sleeps a fixed time to let something happen.
"""
import sys

import pyatspi

import atspi_common
from atspi_common import application, fail, find, press, walk

LIMIT = 150.0


def eventually(what, probe, limit=LIMIT, now=None):
    return atspi_common.eventually(what, probe, limit, now)


# A finished backup's row: "已备份" (backed up), or "完成：…" (done, with the read-back).
DONE = ('已备份', '完成')


def column_of(table, heading):
    for column in range(table.nColumns):
        if table.getColumnDescription(column) == heading:
            return column
    header = table.getColumnHeader
    for column in range(table.nColumns):
        cell = header(column)
        if cell is not None and cell.name == heading:
            return column
    fail('no column headed ' + heading)


def cell(table, row, column):
    return table.getAccessibleAt(row, column).name


def main(ports_file):
    wanted = sorted('127.0.0.1:' + line.strip() for line in open(ports_file) if line.strip())
    app = eventually('the program on the bus', application)
    # The page starts in Chinese: the left bar's button reads 处理器.
    button = eventually('the Processors button',
                        lambda: find(app, 'push button', name='处理器'))
    eventually('the button to be live',
               lambda: button.getState().contains(pyatspi.STATE_ENABLED))
    press(button)
    dialog = eventually('the Processors view', lambda: find(app, 'dialog', name='处理器'))
    node = eventually('the table', lambda: find(dialog, 'table', name='处理器'))
    table = node.queryTable()
    key = column_of(table, '处理器')
    job = column_of(table, '任务')
    link = column_of(table, '连接')

    def listed():
        keys = sorted(cell(table, row, key) for row in range(table.nRows))
        return keys == wanted and keys
    eventually('every processor listed once, by its address', listed)
    # The one the editor is linked to (the first --net address) is left to the editor.
    eventually('every processor answering', lambda: all(
        cell(table, row, link).startswith(('有应答', '编辑器中')) for row in range(table.nRows)))
    print('listed %d processors' % table.nRows)

    chosen = [2, 7, 11]
    names = [cell(table, row, key) for row in chosen]
    for row in chosen:
        if not table.addRowSelection(row):
            fail('the table refused to choose row %d' % row)
    summary = eventually('the summary counting three chosen',
                         lambda: find(dialog, 'label', starts='找到 20 台，已选 3 台'))
    print(summary.name)
    # The job chooser, named by its label, offers Back up first.
    jobs = [node for node in walk(dialog) if node.getRoleName() == 'combo box']
    if not any(node.name in ('任务', '备份') for node in jobs):
        fail('no job chooser: %r' % [node.name for node in jobs])
    press(eventually('Run', lambda: find(dialog, 'push button', name='对所选执行')))

    def row_of(name):
        for row in range(table.nRows):
            if cell(table, row, key) == name:
                return row
        return None

    def finished():
        results = {name: cell(table, row_of(name), job) for name in names}
        return all(text.startswith(DONE + ('失败',)) for text in results.values()) and results
    results = eventually('a result in each chosen row', finished, limit=120,
                         now=lambda: {name: cell(table, row_of(name), job) for name in names})
    for name, text in results.items():
        if not text.startswith(DONE):
            fail('%s: %s' % (name, text))
        print('%s: %s' % (name, text))
    others = [cell(table, row, job) for row in range(table.nRows)
              if cell(table, row, key) not in names]
    if any(others):
        fail('rows not chosen show a job: %r' % [t for t in others if t])
    eventually('the status line', lambda: find(dialog, 'label', starts='已结束：3 台中 3 台完成'))


if __name__ == '__main__':
    main(sys.argv[1])
