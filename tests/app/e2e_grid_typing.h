// Rows typed into a grid window of the program and saved, as a user does it, for the end-to-end
// grid tests: each step returns the messages the save brought ("" where it went through
// quietly), so that a test says what it expected of them.
#pragma once

#include "tests/support/program_driver.h"

#include "framework/command_ids.h"

#include <string>
#include <vector>

namespace ql {

// Once the program is idle again: the texts of the message boxes it shows, each answered OK.
inline std::wstring SaidAfterSave(CProgram& program)
{
    if (!program.Settle())
        return L"<busy>";
    std::wstring said;
    while (program.FindMessageBox() != nullptr)
        said += program.TakeMessageBox(0, IDOK);
    return said;
}

// Types the text in a cell of a grid row and saves the row. A box that comes instead of the
// cell's editor (a refusal, the question of a keyless table) is answered Yes and its text
// returned.
inline std::wstring SaveCell(CProgram& program, HWND grid, int row, int column,
                             const std::wstring& text)
{
    if (!program.ClickListCell(grid, row, column))
        return L"<no cell>";
    CProgram::PressKey(grid, VK_SPACE);
    WaitFor([&] {
        return CProgram::InPlaceEditor(grid) != nullptr || program.FindMessageBox() != nullptr;
    });
    if (program.FindMessageBox() != nullptr)
        return program.TakeMessageBox(0, IDYES);
    if (!CProgram::SetInPlaceValue(grid, text, false, VK_RETURN))
        return L"<no editor>";
    CProgram::PressKey(grid, VK_RETURN);
    return SaidAfterSave(program);
}

// A new row with the texts typed in its first columns (Tab passes to the next), saved.
inline std::wstring SaveNewRow(CProgram& program, HWND grid, const std::vector<std::wstring>& texts)
{
    program.PostCommand(ID_EDIT_INSERT);
    for (size_t i = 0; i < texts.size(); ++i)
        if (!CProgram::SetInPlaceValue(grid, texts[i], false,
                                       i + 1 < texts.size() ? VK_TAB : VK_RETURN))
            return L"<no editor>";
    CProgram::PressKey(grid, VK_RETURN);
    return SaidAfterSave(program);
}

// The first cells of the grid's row whose first cell is the id, joined by "|".
inline std::wstring GridRowOf(CProgram& program, HWND grid, const std::wstring& id, int columns)
{
    const auto ids = program.ListItems(grid);
    for (size_t row = 0; row < ids.size(); ++row)
    {
        if (ids[row] != id)
            continue;
        std::wstring cells = id;
        for (int column = 1; column < columns; ++column)
            cells += L"|" + program.ListItemText(grid, (int)row, column);
        return cells;
    }
    return L"<no row " + id + L">";
}

} // namespace ql
