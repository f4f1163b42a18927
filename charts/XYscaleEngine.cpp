/*
 * Turns stored limits, zoom and pan into visible ranges, and those together with the plot
 * rectangle into pixels, data values, labels and grid lines. Initgraph centres the view on the
 * limits; the two Compute methods then derive the ranges that the mapping and the marks read, so a
 * changed limit, zoom or centre shows only after they have run again. Axis marks are placed
 * through XToPixel and YToPixel, the mapping used for data points, so ticks and curves line up.
 * The plot rectangle is only read here and must be set beforehand. The free functions pick round
 * steps and limits and touch no engine state.
 */
#include "charts/XYscaleEngine.h"

#include "charts/AxisFormat.h"
#include "numeric/ChartGeometry.h"
#include "numeric/VectorState.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Put in place of a limit of 0 or less on a logarithmic axis, where log10 would give no finite
// number.
constexpr double MinLogValue = 1e-10;
// A decade loop ends at the largest double's exponent whatever the range says.
constexpr int LastDecade = 308;
// More ticks than this on a linear axis mean a range no step serves.
constexpr double MaxTicks = 1000;

// Decade labels are written as "1e<n>" outside 0.01 .. 100.
QString DecadeLabel(int n, int digits, double t)
{
    if (n < -2 || n > 2)
        return QStringLiteral("1e") + QString::number(n);
    return FormatAxisValue(digits, t);
}

// The marks of a logarithmic axis from lo to hi: a label at each decade and
// a grid line at each whole multiple of it strictly inside (inner0, inner1),
// starting at the multiple m of lo's decade. toPixel(value, pixel) is false
// for a value off the picture.
template <typename ToPixel>
void LogAxisMarks(TAxisMarks &marks, double lo, double hi, double m, int digits, int inner0, int inner1,
                  ToPixel toPixel)
{
    // From 20 to 300 with m = 2 the walk starts at n = 1, tries grid lines at 20 to 90, labels
    // 100, then tries 100, 200 and 300. With lo = 95 the caller passes m = 10: that decade yields
    // nothing and the walk goes on at 100.
    int n = int(std::floor(std::log10(lo)));
    double t = 0;
    while (t <= hi && n <= LastDecade) {
        int p = 0;
        if (m == 1) {
            t = std::pow(10.0, n);
            if (toPixel(t, p))
                marks.Labels.push_back({p, DecadeLabel(n, digits, t)});
        }
        while (m < 10) {
            t = std::pow(10.0, n) * m;
            if (t > hi)
                break;
            // Advanced before the tests, so a multiple off the picture cannot stall the loop. The
            // break above leaves t beyond hi, which ends the outer loop as well.
            m += 1;
            if (t != 0 && toPixel(t, p) && p > inner0 && p < inner1)
                marks.Grid.push_back(p);
        }
        m = 1;
        ++n;
    }
}

} // namespace

// Span 10 in 4 parts: the raw step is 2.5 and the decade 1, so 2 is too small and 5 is returned.
// The axis gets fewer parts than asked for rather than more.
double RoundStep(double span, int intervals)
{
    intervals = std::max(intervals, 1);
    // The negated comparison refuses NaN along with zero and negative spans; callers read the 0 as
    // "no step".
    if (!(span > 0) || !std::isfinite(span))
        return 0;
    const double raw = span / intervals;
    const double decade = std::pow(10.0, std::floor(std::log10(raw)));
    // For a tiny span the power of ten can underflow to 0, and no multiple of it would reach the
    // raw step.
    if (!(decade > 0) || !std::isfinite(decade))
        return 0;
    // The smallest of 1, 2, 5 and 10 times the decade that is at least the
    // raw step (a relative hair below counts: 0.30000000000000004 / 3 is 0.1).
    for (const double m : {1.0, 2.0, 5.0, 10.0})
        if (m * decade >= raw * (1 - 1e-9))
            return m * decade;
    return 10 * decade;
}

TRoundTicks RoundTicks(double lo, double hi, int intervals)
{
    TRoundTicks t;
    if (!std::isfinite(lo) || !std::isfinite(hi))
        return t;
    const double step = RoundStep(hi - lo, intervals);
    // A hair of the step's size takes the limits that are themselves ticks.
    const double a = step > 0 ? std::ceil(lo / step - 1e-9) : 0, b = step > 0 ? std::floor(hi / step + 1e-9) : 0;
    // The negated comparisons also catch a NaN from quotients that overflowed. Up to 1e15 whole
    // numbers are exact in a double, so ++k below really advances by one.
    if (!(step > 0) || !(b - a < MaxTicks) || std::fabs(a) > 1e15 || std::fabs(b) > 1e15) {
        // No round step serves this range: its ends alone.
        t.Values = hi > lo ? std::vector<double>{lo, hi} : std::vector<double>{lo};
        return t;
    }
    // Multiplying a counter keeps rounding errors from piling up as repeated addition would.
    // Example: -0.3 to 10.2 in 5 parts has step 5, a = -0 and b = 2, giving 0, 5 and 10.
    for (double k = a; k <= b; ++k)
        t.Values.push_back(k * step + 0.0); // + 0.0: no "-0"
    // A step of 0.05 has log10 of about -1.3, floored to -2, hence 2 decimals; a step of 20 needs
    // none. The hair keeps a power of ten whose logarithm falls just short from gaining a decimal.
    t.Decimals = std::max(0, -int(std::floor(std::log10(step) + 1e-9)));
    return t;
}

std::vector<TAxisTick> AxisTicks(double lo, double hi, bool logScale, int digits, int intervals)
{
    std::vector<TAxisTick> ticks;
    if (!logScale) {
        const TRoundTicks t = RoundTicks(lo, hi, intervals);
        // digits is a minimum here: with a step of 0.05 and one digit, neighbouring ticks could
        // otherwise read alike.
        for (const double v : t.Values)
            ticks.push_back({v, FormatAxisValue(std::max(digits, t.Decimals), v)});
        return ticks;
    }
    // Checked before log10 and the cast to int, neither of which has a usable result for such
    // limits.
    if (!(lo > 0) || !std::isfinite(lo) || !std::isfinite(hi))
        return ticks;
    for (int n = int(std::floor(std::log10(lo))); n <= LastDecade; ++n) {
        const double decade = std::pow(10.0, n);
        if (decade > hi)
            break;
        for (int m = 1; m < 10; ++m) {
            const double t = decade * m;
            if (t > hi)
                break;
            // The relative hair keeps a tick that equals lo but came out of the multiplication
            // slightly below it. For 20 to 300 the first tick is 20, without text, and 100 carries
            // a label.
            if (t >= lo * (1 - 1e-12))
                ticks.push_back({t, m == 1 ? DecadeLabel(n, digits, t) : QString()});
        }
    }
    return ticks;
}

void RoundLimitsToStep(double &lower, double &upper, int intervals)
{
    // Widening may call for the next step up; twice settles it.
    for (int pass = 0; pass < 3; ++pass) {
        // 0.5 to 10.4 in 5 parts: step 2 widens it to 0 to 12, whose step is 5, giving 0 to 15.
        // The third pass finds nothing left to change and returns.
        const double step = RoundStep(upper - lower, intervals);
        if (!(step > 0))
            return;
        const double a = std::floor(lower / step + 1e-9), b = std::ceil(upper / step - 1e-9);
        // Past this size the multiples are no longer reliably exact, so the limits stay as the
        // previous pass left them.
        if (std::fabs(a) > 1e15 || std::fabs(b) > 1e15)
            return;
        const double lo = a * step + 0.0, hi = b * step + 0.0; // + 0.0: no "-0"
        if (lo == lower && hi == upper)
            return;
        lower = lo;
        upper = hi;
    }
}

void HoldToBounds(double mn, double mx, const TValueBounds &bounds, double &lower, double &upper)
{
    // Values of 0.02 to 0.9 fitted as -0.1 to 1 with a lower bound of 0 open at 0. If a value
    // itself lies beyond the bound, that side is not held, since holding it would cut off data.
    if (mn >= bounds.Lower && lower < bounds.Lower)
        lower = bounds.Lower;
    if (mx <= bounds.Upper && upper > bounds.Upper)
        upper = bounds.Upper;
}

void TXYscaleEngine::Initgraph()
{
    FXpan = 0;
    FYpan = 0;
    // The stored limits themselves are raised, before the logarithms below are taken. Centres are
    // then exponents: limits 1 and 1000 give 1.5.
    if (XLogScale) {
        if (Xmin <= MinLogValue)
            Xmin = MinLogValue;
        if (Xmax <= MinLogValue)
            Xmax = MinLogValue;
        LXpan = (std::log10(Xmin) + std::log10(Xmax)) / 2;
    } else {
        LXpan = (Xmax + Xmin) / 2;
    }
    if (YLogScale) {
        for (double *v : {&LYmin, &LYmax, &RYmin, &RYmax})
            if (*v <= 0)
                *v = MinLogValue;
        LYpan = (std::log10(LYmin) + std::log10(LYmax)) / 2;
    } else {
        LYpan = (LYmax + LYmin) / 2;
    }
    LYRpan = (RYmax + RYmin) / 2;
    // At 100 both range formulas return the full span: a factor of 1 on a linear axis, plus 1
    // minus 1 decade on a logarithmic one.
    Zoom = 100;
    FYZoom = 100;
    FYRZoom = 100;
    HoldZoom = 100;
    HoldXPan = 0;
    HoldYPan = 0;
    HoldYRPan = 0;
}

void TXYscaleEngine::ComputeYranges()
{
    // On a logarithmic axis each 100 of zoom above 100 takes one decade off the range. Limits 1 to
    // 1000 at zoom 200 leave 2 decades around exponent 1.5, about 3.16 to 316.
    if (YLogScale) {
        // The right scale is derived by the same decade formulas around its
        // own centre; its curves are mapped with the left range.
        YLrange = std::log10(LYmax) - std::log10(LYmin) + 1 - FYZoom / 100;
        // The top is derived from the bottom after the floor is applied, so a range pushed against
        // the floor keeps its number of decades and shifts instead of shrinking.
        Ymin = std::max(std::pow(10.0, LYpan - YLrange / 2), MinLogValue);
        Ymax = std::pow(10.0, YLrange) * Ymin;
        YRrange = std::log10(RYmax) - std::log10(RYmin) + 1 - FYRZoom / 100;
        YRmin = std::max(std::pow(10.0, LYRpan - YRrange / 2), MinLogValue);
        YRmax = std::pow(10.0, YRrange) * YRmin;
    } else {
        // Here a smaller zoom shows less, the reverse of the logarithmic case: -5 to 5 at zoom 50
        // shows -2.5 to 2.5.
        YLrange = (LYmax - LYmin) * FYZoom / 100;
        Ymin = LYpan - YLrange / 2;
        Ymax = Ymin + YLrange;
        YRrange = (RYmax - RYmin) * FYRZoom / 100;
        YRmin = LYRpan - YRrange / 2;
        YRmax = YRmin + YRrange;
    }
}

void TXYscaleEngine::ComputeXranges()
{
    if (XLogScale) {
        Xrange = std::log10(Xmax) - std::log10(Xmin) + 1 - Zoom / 100;
        XXmin = std::max(std::pow(10.0, LXpan - Xrange / 2), MinLogValue);
        XXmax = std::pow(10.0, Xrange) * XXmin;
    } else {
        Xrange = (Xmax - Xmin) * Zoom / 100;
        XXmin = LXpan - Xrange / 2;
        XXmax = XXmin + Xrange;
        // The XT range follows its stored limits without zoom or pan, and keeps its former values
        // while the axis is logarithmic.
        XTrange = XTmax - XTmin;
        XXTmin = XTmin;
        XXTmax = XTmin + XTrange;
    }
}

bool TXYscaleEngine::XToPixel(double x, int &px) const
{
    if (XLogScale) {
        px = 0;
        // A value of 0 or less, or a range without width, yields column 0 and still returns true,
        // so true does not mean that the point lies on the plot. Otherwise, with 1 to 1000 over
        // 300 pixels from column 50, the value 10 lands at 150.
        if (XXmax > XXmin && XXmin > 0 && x > 0) {
            if (!ToPixel((std::log10(x) - std::log10(XXmin)) * GraphWidth / std::log10(XXmax / XXmin), px))
                return false;
            px = OffsetPixel(GraphLeftPos, px);
        }
        return true;
    }
    // Keeps a range of zero width from dividing by zero.
    const double range = Xrange == 0 ? 1e-12 : Xrange;
    return ToPixel((x - XXmin) / range * GraphWidth + GraphLeftPos, px);
}

bool TXYscaleEngine::YToPixel(double y, bool right, int &py) const
{
    int d = 0;
    // right is ignored on a logarithmic axis, so curves of both scales are placed with the left
    // range.
    if (YLogScale) {
        py = 0;
        if (y <= 0)
            return true;
        if (Ymax > Ymin && Ymin > 0) {
            if (!ToPixel((std::log10(y) - std::log10(Ymin)) * GraphHeight / std::log10(Ymax / Ymin), d))
                return false;
            py = OffsetPixel(GraphBottomPos, -static_cast<long long>(d));
        }
        return true;
    }
    if (right) {
        // Only the upper end is capped before the conversion; the left scale below is limited at
        // both ends.
        const double v = std::min((y - YRmin) / YRrange * GraphHeight, 2147483647.0);
        if (!ToPixel(v, d))
            return false;
    } else {
        if (YLrange == 0) {
            py = 0;
            return true;
        }
        // NaN has to be caught before the clamp, which would let it through. Infinite and very
        // large results are kept as rows far outside the plot and still count as mapped.
        const double v = (y - Ymin) / YLrange * GraphHeight;
        if (std::isnan(v))
            return false;
        d = NearestInt(std::clamp(v, -1073741823.0, 1073741823.0));
    }
    // Rows grow downwards, so the distance is subtracted from the bottom: -5 to 5 over 200 pixels
    // with bottom 220 puts 0 at row 120. Negating in 64 bits cannot overflow, even for the
    // smallest int.
    py = OffsetPixel(GraphBottomPos, -static_cast<long long>(d));
    return true;
}

bool TXYscaleEngine::ValueToPixel(double x, double y, bool right, int &px, int &py) const
{
    // When x cannot be mapped, the second call is skipped and py keeps the caller's value.
    return XToPixel(x, px) && YToPixel(y, right, py);
}

void TXYscaleEngine::ValuesToPixels(const Tfpoint *v, std::size_t n, bool right, int *px, int *py,
                                    unsigned char *ok) const
{
    // Called between painter calls, which leave the vector registers as
    // numeric/VectorState.h says.
    ClearUpperVectorState();
    // These cases need the special branches of the single-point methods, which the arithmetic
    // below does not have.
    if (XLogScale || YLogScale || (!right && YLrange == 0)) {
        for (std::size_t k = 0; k < n; ++k)
            ok[k] = ValueToPixel(v[k].x, v[k].y, right, px[k], py[k]);
        return;
    }
    // The linear scales' arithmetic of XToPixel and YToPixel: x and y of a
    // point side by side in one register, (v - low) / range * size + offset
    // (y's offset 0, which changes no pixel), then each rounded as they round.
    const double xRange = Xrange == 0 ? 1e-12 : Xrange;
    const double yLow = right ? YRmin : Ymin, yRange = right ? YRrange : YLrange;
    const double low[2] = {XXmin, yLow}, range[2] = {xRange, yRange};
    const double size[2] = {double(GraphWidth), double(GraphHeight)}, offset[2] = {double(GraphLeftPos), 0.0};
    const int bottom = GraphBottomPos;
    for (std::size_t k = 0; k < n; ++k) {
        double x, y;
#if defined(__SSE2__)
        // Loads x and y with one read, so Tfpoint must keep them as adjacent doubles in this
        // order. The plain branch performs the same operations in the same order; change both
        // together.
        const __m128d m = _mm_add_pd(
            _mm_mul_pd(_mm_div_pd(_mm_sub_pd(_mm_loadu_pd(&v[k].x), _mm_loadu_pd(low)), _mm_loadu_pd(range)),
                       _mm_loadu_pd(size)),
            _mm_loadu_pd(offset));
        x = _mm_cvtsd_f64(m);
        y = _mm_cvtsd_f64(_mm_unpackhi_pd(m, m));
#else
        x = (v[k].x - low[0]) / range[0] * size[0] + offset[0];
        y = (v[k].y - low[1]) / range[1] * size[1] + offset[1];
#endif
        const bool inX = ToPixel(x, px[k]);
        int d = 0;
        bool inY = true;
        if (right) {
            inY = ToPixel(std::min(y, 2147483647.0), d);
        } else {
            inY = !std::isnan(y);
            d = NearestInt(std::clamp(y, -1073741823.0, 1073741823.0));
        }
        py[k] = OffsetPixel(bottom, -static_cast<long long>(d));
        ok[k] = inX && inY;
    }
}

void TXYscaleEngine::PixelToValue(int px, int py, bool right, double &x, double &y) const
{
    if (XLogScale) {
        // Without a usable range x is not assigned, so a caller must preset it. This inverts
        // XToPixel up to the rounding to whole pixels.
        if (XXmax > XXmin && XXmin > 0)
            x = std::pow(10.0, (px - GraphLeftPos) * std::log10(XXmax / XXmin) / GraphWidth + std::log10(XXmin));
    } else {
        x = XXmin + Xrange / GraphWidth * (px - GraphLeftPos);
    }
    if (YLogScale) {
        if (Ymax > Ymin && Ymin > 0)
            y = std::pow(10.0, (GraphBottomPos - py) * std::log10(Ymax / Ymin) / GraphHeight + std::log10(Ymin));
    } else if (right) {
        // Measured from the top edge, where the visible maximum lies; this agrees with YToPixel as
        // long as GraphHeight is the distance between top and bottom.
        y = YRmax - (py - GraphTopPos) * YRrange / GraphHeight;
    } else {
        y = Ymax - (py - GraphTopPos) * YLrange / GraphHeight;
    }
}

TAxisMarks TXYscaleEngine::YaxisMarks(bool leftLabels, bool rightLabels, bool gridLines, int digits,
                                      int interval) const
{
    TAxisMarks marks;
    // The three flags are not consulted on a logarithmic axis: Labels and Grid are filled in any
    // case, and RightLabels stays empty.
    if (YLogScale) {
        marks.LogGrid = true;
        if (!(Ymin > 0) || !std::isfinite(Ymin) || !std::isfinite(Ymax))
            return marks;
        const int n = int(std::floor(std::log10(Ymin)));
        LogAxisMarks(marks, Ymin, Ymax, std::ceil(Ymin / std::pow(10.0, n)), digits, GraphTopPos, GraphBottomPos,
                     [this](double y, int &py) { return YToPixel(y, false, py); });
        return marks;
    }
    // Each scale gets its own round step, so left and right ticks may fall on different rows and
    // one grid cannot serve both.
    const TRoundTicks left = RoundTicks(Ymin, Ymax, interval), right = RoundTicks(YRmin, YRmax, interval);
    if (leftLabels)
        for (const double v : left.Values) {
            int py = 0;
            if (YToPixel(v, false, py))
                marks.Labels.push_back({py, FormatAxisValue(std::max(digits, left.Decimals), v)});
        }
    if (rightLabels)
        for (const double v : right.Values) {
            int py = 0;
            if (YToPixel(v, true, py))
                marks.RightLabels.push_back({py, FormatAxisValue(std::max(digits, right.Decimals), v)});
        }
    // The grid follows the scale that is labelled (the left one when both are).
    const bool gridRight = rightLabels && !leftLabels;
    if (gridLines)
        for (const double v : (gridRight ? right : left).Values) {
            int py = 0;
            // A line on the edge of the plot rectangle is left out, while its label is kept.
            if (YToPixel(v, gridRight, py) && py > GraphTopPos && py < GraphBottomPos)
                marks.Grid.push_back(py);
        }
    return marks;
}

TAxisMarks TXYscaleEngine::XaxisMarks(bool gridLines, int digits, int interval) const
{
    TAxisMarks marks;
    if (XLogScale) {
        marks.LogGrid = true;
        if (!(XXmin > 0) || !std::isfinite(XXmin) || !std::isfinite(XXmax))
            return marks;
        const int n = int(std::floor(std::log10(XXmin)));
        // Rounding to thousandths before the ceiling absorbs noise from the power: an XXmin of
        // 1.0000000000000002 starts at multiple 1, not 2, and so keeps its decade label at the
        // left edge.
        LogAxisMarks(marks, XXmin, XXmax, std::ceil(RoundHalfEven(XXmin / std::pow(10.0, n) * 1000) / 1000), digits,
                     GraphLeftPos, GraphRightPos, [this](double x, int &px) { return XToPixel(x, px); });
        return marks;
    }
    const TRoundTicks ticks = RoundTicks(XXmin, XXmax, interval);
    for (const double v : ticks.Values) {
        int px = 0;
        if (!XToPixel(v, px))
            continue;
        marks.Labels.push_back({px, FormatAxisValue(std::max(digits, ticks.Decimals), v)});
        if (gridLines && px > GraphLeftPos && px < GraphRightPos)
            marks.Grid.push_back(px);
    }
    return marks;
}

void RoundLimitsOutward(double dataMin, double dataMax, double &lower, double &upper)
{
    double span = dataMax - dataMin;
    // Without a usable span both limits stay as they were passed.
    if (span == 0 || span > 1e99 || !std::isfinite(span))
        return;
    double step = 1;
    // A data span of 0.03 is scaled up twice to 3, which makes the step 0.01. Limits 0.012 and
    // 0.044 then become 0.01 and 0.05.
    for (int i = 0; i < 18 && std::fabs(span) < 1; ++i) {
        span *= 10;
        step /= 10;
    }
    step = std::max(step, 1e-8);
    // Whole multiples of the step, computed in doubles so that no limit can
    // overflow an integer.
    double k = RoundHalfEven(upper / step);
    // Rounding to nearest may have moved the limit inwards; one more step takes it out again.
    if (k * step < upper)
        k += 1;
    upper = k * step;
    k = RoundHalfEven(lower / step);
    if (k * step > lower)
        k -= 1;
    lower = k * step;
}
