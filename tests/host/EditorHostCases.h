// SPDX-License-Identifier: GPL-3.0-or-later
// The editor cases that read the same on Linux and on Windows, written once and run by each
// platform's test file with its own fixture:
//     INSTANTIATE_TYPED_TEST_SUITE_P (X11, EditorHostCases, ::testing::Types<EditorHostTest>);
// Include it from that one file of each test program.
#pragma once

#include "EditorHostSupport.h"

namespace kq3test
{

template <typename PlatformFixture>
class EditorHostCases : public PlatformFixture
{};

TYPED_TEST_SUITE_P (EditorHostCases);

TYPED_TEST_P (EditorHostCases, ReportsTheEditorSize)
{
    ERect* rect = nullptr;
    ASSERT_NE (this->host->dispatch (op::editGetRect, 0, 0, &rect), 0);
    ASSERT_NE (rect, nullptr);
    EXPECT_EQ (rect->right - rect->left, editorWidth);
    EXPECT_EQ (rect->bottom - rect->top, editorHeight);
}

REGISTER_TYPED_TEST_SUITE_P (EditorHostCases, ReportsTheEditorSize);

} // namespace kq3test
