#include "app/audio/AudioBrowserWalk.h"

#include "app/common/GeneralFunctionsErrors.h"
#include "app/common/GeneralFunctionsTime.h"
#include "classes/iPlayoutSystem.h"
#include "platform/vbrt/Conversions.h"
#include "platform/vbrt/Err.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

namespace audiobrowser {

using GeneralFunctions::DebugLog;
using GeneralFunctions::SecondsToTimeText;
using GeneralFunctions::TimeTextFormat;

namespace {

constexpr int32_t kFullInfoInterval = 10;
constexpr int32_t kPlainInterval = 100;
constexpr TimeTextFormat kLengthFormat = 222;

} // namespace

QString ScanningText(const QString& itemWord, const QString& reference)
{
    return QStringLiteral("Scanning ") + itemWord + QStringLiteral(" ") + reference;
}

QString ListCaption(int32_t count)
{
    return QStringLiteral("Audio Browser: ") + QString::number(count) + QStringLiteral(" cart") +
           (count == 1 ? QString() : QStringLiteral("s")) + QStringLiteral(" found");
}

AudioBrowserWalk::AudioBrowserWalk(iPlayoutSystem& system, int32_t audioFlags, const FilterSettings& settings,
                                   ItemTestContext context, WalkHooks hooks)
    : m_System(system), m_AudioFlags(audioFlags), m_Settings(settings), m_Context(std::move(context)),
      m_Hooks(std::move(hooks))
{
    m_Context.System = &m_System;
    m_Context.AudioFlags = m_AudioFlags;
}

bool AudioBrowserWalk::numeric() const
{
    return (m_AudioFlags & afNumericReference) != 0;
}

int32_t AudioBrowserWalk::wholeValue(const QString& reference) const
{
    const double value = vbrt::Val(reference);
    if (!std::isfinite(value))
        return 0;
    return vbrt::CLng(std::clamp(value, -2147483648.0, 2147483647.0));
}

WalkOutcome AudioBrowserWalk::Run(const WalkRequest& request)
{
    WalkOutcome outcome;
    outcome.RangeStart = request.RangeStart;
    outcome.RangeEnd = request.RangeEnd;
    outcome.JumpText = request.JumpText;
    if (m_Running) {
        outcome.End = WalkEnd::Stopped;
        return outcome;
    }
    m_Running = true;
    m_Context.SearchText = request.SearchText;
    m_Context.SearchNotes = request.SearchNotes;
    m_Context.SearchCopyright = request.SearchCopyright;
    m_Context.FullInfo = m_Settings.NeedsFullProperties() || request.SearchNotes || request.SearchCopyright;
    outcome.AllItemsDisplayed =
        request.DisplayEmptyItems &&
        !m_Settings.AnyFilterActive(request.SearchText, request.SearchNotes, request.SearchCopyright);
    const bool grid = request.Layout != WalkLayout::List;
    if (grid && request.ItemsPerPage > 0)
        outcome.Cells.resize(static_cast<size_t>(request.ItemsPerPage));

    try {
        // The range boxes, or the jump box.
        if (!grid) {
            if (!m_System.IsHardDiskReferenceValid(outcome.RangeStart))
                outcome.RangeStart = m_System.GetFirstHardDiskReference(QString());
            if (!m_System.IsHardDiskReferenceValid(outcome.RangeEnd))
                outcome.RangeEnd = m_System.GetLastHardDiskReference(QString());
            if (numeric() && vbrt::Val(outcome.RangeEnd) < vbrt::Val(outcome.RangeStart)) {
                outcome.End = WalkEnd::RangeError;
                outcome.Error = QStringLiteral("The end of your Range is before the start!");
                m_Running = false;
                return outcome;
            }
        } else if (numeric()) {
            const int32_t first = wholeValue(m_System.GetFirstHardDiskReference(QString()));
            const int32_t last = wholeValue(m_System.GetLastHardDiskReference(QString()));
            const double value = vbrt::Val(outcome.JumpText);
            int32_t jump = std::isfinite(value) ? vbrt::CLng(std::clamp(value, -2147483648.0, 2147483647.0)) : first;
            jump = std::max(first, std::min(jump, std::max(first, last)));
            outcome.JumpText = QString::number(jump);
        } else if (outcome.JumpText.isEmpty()) {
            outcome.JumpText = m_System.GetFirstHardDiskReference(QString());
        }

        bool backwards = grid && request.DisplayBackwards;
        if (!pass(request, backwards, outcome)) {
            m_Running = false;
            return outcome;
        }
        if (backwards && request.ItemsPerPage != 0 && outcome.Placed < request.ItemsPerPage &&
            outcome.End == WalkEnd::Completed) {
            if (!pass(request, false, outcome)) {
                m_Running = false;
                return outcome;
            }
        }
    } catch (const vbrt::VbError& e) {
        outcome.End = WalkEnd::SystemError;
        outcome.ErrorNumber = e.number();
        outcome.Error = e.description();
    } catch (const std::exception& e) {
        outcome.End = WalkEnd::SystemError;
        outcome.ErrorNumber = 5;
        outcome.Error = QString::fromUtf8(e.what());
    }
    m_Running = false;
    return outcome;
}

bool AudioBrowserWalk::pass(const WalkRequest& request, bool backwards, WalkOutcome& outcome)
{
    const bool grid = request.Layout != WalkLayout::List;
    QString start;
    QString end;
    int32_t startBound = 0;
    int32_t endBound = 1;
    if (!grid) {
        if (numeric()) {
            start = outcome.RangeStart;
            end = outcome.RangeEnd;
            startBound = wholeValue(start);
            endBound = wholeValue(end);
        } else {
            start = m_System.GetFirstHardDiskReference(QString());
            end = m_System.GetLastHardDiskReference(QString());
        }
    } else if (backwards) {
        end = m_System.GetFirstHardDiskReference(QString());
        endBound = wholeValue(end);
        startBound = wholeValue(outcome.JumpText) - 1;
        start = m_System.GetPreviousHardDiskReference(outcome.JumpText);
    } else {
        start = outcome.JumpText;
        startBound = wholeValue(start);
        end = m_System.GetLastHardDiskReference(QString());
        endBound = wholeValue(end);
    }

    QString reference = backwards ? start : m_System.GetFirstHardDiskReference(start);
    if (numeric() && !reference.isEmpty())
        reference = QString::number(wholeValue(reference));
    const int32_t interval = m_Context.FullInfo ? kFullInfoInterval : kPlainInterval;
    const double span = static_cast<double>(std::max(startBound, endBound)) - std::min(startBound, endBound) + 1.0;
    int32_t counter = 0;

    while (!reference.isEmpty() && (request.ItemsPerPage <= 0 || outcome.Placed < request.ItemsPerPage)) {
        const bool inRange = backwards ? m_System.IsHardDiskReferenceInRange(reference, end, start)
                                       : m_System.IsHardDiskReferenceInRange(reference, start, end);
        if (!inRange)
            break;
        if (m_Hooks.Closing && m_Hooks.Closing()) {
            outcome.End = WalkEnd::Closing;
            return false;
        }
        if (m_Hooks.StopRequested && m_Hooks.StopRequested()) {
            outcome.End = WalkEnd::Stopped;
            break;
        }
        ++counter;
        ++outcome.Visited;
        if (counter % interval == 1 || interval == 1) {
            if (m_Hooks.Progress) {
                if (numeric()) {
                    const double percent = std::floor(counter / span * 100.0);
                    m_Hooks.Progress(ScanningText(request.ItemWord, reference),
                                     static_cast<int32_t>(std::clamp(percent, 0.0, 100.0)));
                } else {
                    m_Hooks.Progress(ScanningText(request.ItemWord, reference) + QStringLiteral(" (") +
                                         QString::number(outcome.Visited) + QStringLiteral(" read)"),
                                     -1);
                }
            }
            if (m_Hooks.Closing && m_Hooks.Closing()) {
                outcome.End = WalkEnd::Closing;
                return false;
            }
        }
        DebugLog(QStringLiteral("Reading HD Item") + reference, -1);
        std::shared_ptr<clsHardDiskItem> snapshot =
            m_System.GetHardDiskItem(reference, hitNonSpecific, m_Context.FullInfo);
        if (snapshot) {
            bool allItems = outcome.AllItemsDisplayed;
            const ItemTestOutcome tested = TestItem(m_Settings, m_Context, reference, snapshot, allItems);
            if (!tested.Failure.isEmpty())
                outcome.Failures << tested.Failure;
            if (outcome.AllItemsDisplayed || tested.Passed) {
                DebugLog(QStringLiteral("Cart Found, Adding to List"), -1);
                place(request, backwards, reference, snapshot, tested.Current, outcome);
            }
        } else if (grid && outcome.AllItemsDisplayed) {
            place(request, backwards, reference, nullptr, nullptr, outcome);
        }
        reference =
            backwards ? m_System.GetPreviousHardDiskReference(reference) : m_System.GetNextHardDiskReference(reference);
    }
    return true;
}

void AudioBrowserWalk::place(const WalkRequest& request, bool backwards, const QString& reference,
                             const std::shared_ptr<clsHardDiskItem>& snapshot,
                             const std::shared_ptr<clsHardDiskItem>& current, WalkOutcome& outcome)
{
    if (outcome.FirstDisplayedReference.isEmpty())
        outcome.FirstDisplayedReference = reference;
    outcome.LastDisplayedReference = reference;
    if (request.Layout == WalkLayout::List) {
        const clsHardDiskItem& item = *snapshot;
        WalkRow row;
        row.Key = QStringLiteral("c") + reference;
        row.Text = numeric() ? QStringLiteral("%1").arg(wholeValue(reference), 6, 10, QLatin1Char('0')) : reference;
        row.CartNo = reference;
        row.Line1 = item.Description(1);
        row.Line2 = item.Description(2);
        row.Line3 = item.Description(3);
        row.ContentType = m_Hooks.ContentTypeName ? m_Hooks.ContentTypeName(item.ContentTypeNumber) : QString();
        row.Category =
            item.ContentTypeNumber == 1 && m_Hooks.CategoryName ? m_Hooks.CategoryName(item.CategoryNumber) : QString();
        row.Length = SecondsToTimeText(item.AudioLength(), kLengthFormat);
        row.Item = snapshot;
        outcome.Rows.push_back(std::move(row));
        return;
    }
    ++outcome.Placed;
    WalkCell cell;
    cell.Reference = reference;
    cell.Item = current;
    cell.CanEdit = !m_Hooks.CanEditCart || m_Hooks.CanEditCart(wholeValue(reference));
    cell.CanPlay = current && (m_AudioFlags & afPlayableAudio) != 0 && current->AudioLength() > 0;
    if (outcome.Cells.size() < static_cast<size_t>(outcome.Placed))
        outcome.Cells.resize(static_cast<size_t>(outcome.Placed));
    if (backwards) {
        for (int32_t k = outcome.Placed; k >= 2; --k)
            outcome.Cells[static_cast<size_t>(k - 1)] = outcome.Cells[static_cast<size_t>(k - 2)];
        outcome.Cells[0] = std::move(cell);
    } else {
        outcome.Cells[static_cast<size_t>(outcome.Placed - 1)] = std::move(cell);
    }
}

} // namespace audiobrowser
