/*
 * Builds the printed page of a result window, from heading to comment. DrawPrintPage runs the job:
 * it sizes the plot, has ComputePrintData fill the tables and extremes of a chart, takes the scale
 * from them, words the heading and hands DrawPrintFrame a callback that draws the chart or the
 * schematic. DrawPrintFrame moves a PrintCursor down the page, and the height the callback returns
 * decides where the closing text starts. The order matters, because the displacement chart's
 * heading needs the factor that comes with the scale.
 */
#include "results/printlayout.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>

#include "model/fieldtext.h"
#include "model/sweepengine.h"
#include "results/schematic.h"

namespace flarecal {
namespace {

constexpr int kLabelMargin = 240;   // lblText's designed top, and so its left
constexpr int kPanelHeight = 210;
constexpr int kPanelBottomGap = 150;
constexpr int kProgressExtraHeight = 300;  // room below the label for the progress bar

// PrintConfirmation and PrintProgressText index five-entry tables by window - 2, so this check has
// to come before the lookup.
void CheckPrintWindow(int window)
{
    if (window < 2 || window > 6) {
        throw std::invalid_argument("only windows 2 to 6 print");
    }
}

// Capitals of ISO 8859-1, as the comment is printed: a to z and the accented small letters
// except the division sign, the sharp s and y with diaeresis, which have no capital there.
std::string UpperCase(std::string text)
{
    for (char &c : text) {
        // A plain char may be signed, and the accented letters from 0xE0 up would then compare as
        // negative numbers.
        const auto u = static_cast<unsigned char>(c);
        if ((u >= 'a' && u <= 'z') || (u >= 0xE0 && u <= 0xFE && u != 0xF7)) {
            // In both ranges the capital lies 0x20 below its small letter: 0xE9 becomes 0xC9.
            c = static_cast<char>(u - 0x20);
        }
    }
    return text;
}

// `text` preceded by floor((80 - length) / 2) blanks, centring it in the text block.
std::string Centred(const std::string &text)
{
    // A heading of 39 characters gets (80 - 39) / 2 = 20 blanks. Text longer than the line gives a
    // negative count, which counts as none, so it starts at column 1 and runs on past the block.
    const int blanks = (kPrintLineWidth - static_cast<int>(text.size())) / 2;
    return std::string(static_cast<std::size_t>(std::max(blanks, 0)), ' ') + text;
}

std::string Rule() { return std::string(kPrintLineWidth, '-'); }

// The last character of the caption is dropped whatever it is, so captions have to end in their
// colon. Padding to 4 characters keeps the colons of short captions in line from row to row.
std::string ParameterItem(const FieldSet &fields, int i)
{
    std::string name = fields.Caption(i);
    if (!name.empty()) {
        name.pop_back();  // the colon
    }
    if (name.size() < 4) {
        name.append(4 - name.size(), ' ');
    }
    return name + ": " + fields.Text(i);
}

// The column of field i in its row: rows of four for fields 0 to 27, of three after them.
int ParameterColumn(int i)
{
    static constexpr int kColumns[] = {1, 22, 44, 65};
    // Field 6 gives 6 % 4 = 2 and so column 44; field 31 gives (31 - 28) % 3 = 0 and starts a new
    // row at column 1.
    return i < 28 ? kColumns[i % 4] : kColumns[(i - 28) % 3];
}

// Lines go down the page one character height at a time from the top of the printable area.
class PrintCursor {
public:
    PrintCursor(Canvas &canvas, double M, double cw, double ch) : m_canvas(canvas), m_M(M), m_cw(cw), m_ch(ch) {}

    void Print(const PrintLine &line)
    {
        for (const PrintItem &item : line) {
            // An item of blanks draws nothing, but its line still takes its height, so an empty
            // comment keeps its place between the rules.
            if (item.text.find_first_not_of(' ') != std::string::npos) {
                m_canvas.Text(m_M + (item.column - 1) * m_cw, m_y, item.text, PrintFont(), palette::Black);
            }
        }
        m_y += m_ch;
    }
    void Print(const std::string &text) { Print(PrintLine{{1, text}}); }
    void Empty(int lines = 1) { m_y += lines * m_ch; }

    double Y() const { return m_y; }
    void MoveTo(double y) { m_y = y; }

private:
    Canvas &m_canvas;
    double m_M, m_cw, m_ch;
    double m_y = 0;
};

}  // namespace

Font PrintFont() { return CourierFont(10); }

MessageRequest PrintConfirmation(int window)
{
    CheckPrintWindow(window);
    static constexpr const char *kWhat[] = {"schematic diagram", "acoustical impedance chart", "SPL response chart",
                                            "electrical impedance chart", "diaphragm displacement chart"};
    return {std::string("Are you sure you want to print the ") + kWhat[window - 2] + "?", "Confirm Print",
            Icon::Question, Buttons::YesNo, Answer::Yes};
}

std::string PrintProgressText(int window)
{
    CheckPrintWindow(window);
    // The empty entry for window 2 keeps the index window - 2 valid for the charts after it.
    static constexpr const char *kWhat[] = {"", "Now printing acoustical impedance chart.",
                                            "Now printing SPL response chart.", "Now printing electrical impedance chart.",
                                            "Now printing diaphragm displacement chart."};
    return kWhat[window - 2];
}

PrintProgressLayout LayoutPrintProgress(int labelWidth, int labelHeight)
{
    PrintProgressLayout layout;
    layout.label = {kLabelMargin, kLabelMargin, labelWidth, labelHeight};
    layout.width = 2 * kLabelMargin + labelWidth;
    layout.height = 2 * kLabelMargin + labelHeight + kProgressExtraHeight;
    // The panel is placed from the bottom edge up. A label of 3000 by 195 gives a client area of
    // 3480 by 975 and a panel top of 975 - 150 - 210 = 615, which is 180 below the label's bottom
    // at 435.
    layout.panel = {kLabelMargin, layout.height - kPanelBottomGap - kPanelHeight, layout.width - 2 * kLabelMargin,
                    kPanelHeight};
    return layout;
}

std::string PrintHeading(int window, double factor, const RunOptions &run, const FieldSet &fields)
{
    CheckPrintWindow(window);
    std::string heading;
    switch (window) {
    case 2:
        // Returning here keeps the wavefront and masking suffixes off the diagram's heading.
        return "SCHEMATIC DIAGRAM - AXISYMMETRIC DESIGN";
    case 3:
        heading = "ACOUSTICAL IMPEDANCE [OHMS] - MULTIPLY BY " + ImpedanceMultiplier(fields);
        break;
    case 4:
        heading = " SPL RESPONSE [DB]";
        break;
    case 5:
        heading = "ELECTRICAL IMPEDANCE [OHMS]";
        break;
    default:
        heading = "DIAPHRAGM DISPLACEMENT [MM]";
        // Dividing by 1 changes nothing, so the heading mentions the factor only when it differs.
        if (factor != 1) {
            heading += " - DIVIDE BY " + FormatFixed(factor, 0);
        }
        break;
    }
    heading += IsophaseWavefront(run, fields) ? " - ISOPHASE W/F" : " - PLANE W/F";
    if (window != 3) {
        heading += run.masking ? " - MASKED" : " - NOT MASKED";
    }
    return heading;
}

std::vector<PrintLine> ParameterList(const FieldSet &fields)
{
    std::vector<PrintLine> lines;
    PrintLine row;
    for (int i = 0; i <= 33; ++i) {
        row.push_back({ParameterColumn(i), ParameterItem(fields, i)});
        // Fields 0 to 27 fill seven rows of four, and 30 and 33 close the two rows of three. These
        // ends must agree with ParameterColumn, or items would be printed over each other.
        const bool rowEnds = (i < 28 && i % 4 == 3) || i == 30 || i == 33;
        if (!rowEnds) {
            continue;
        }
        lines.push_back(std::move(row));
        // A vector that was moved from has unspecified contents, so it is emptied before the next
        // row is collected.
        row.clear();
        // With the blank lines and rules added here and the last blank line below, the list always
        // comes to 18 lines, 9 of them rows of fields.
        if (i == 3 || i == 27) {
            lines.emplace_back();
        } else if (i == 19 || i == 33) {
            lines.emplace_back();
            lines.push_back({{1, Rule()}});
            lines.emplace_back();
        }
    }
    lines.emplace_back();
    return lines;
}

namespace {

// One entry of the print data by the scalar path, at `f`.
void PrintPoint(int window, CalculationState &evaluation, const FieldSet &fields, double f, int k, PrintData &data)
{
    ResultTables &t = data.tables;
    t.Set(ResultTables::Frequency, k, f);
    if (window == 3) {
        const Impedance throat = ThroatImpedance(evaluation, fields, f);
        t.Set(ResultTables::Ra, k, throat.r);
        t.Set(ResultTables::Xa, k, throat.x);
        // The extremes take the value read back from the table, not the raw result, so the scale
        // is fitted to the figures that are stored.
        data.extremes.Update(ChartExtremes::Impedance, t.Value(ResultTables::Ra, k));
        data.extremes.Update(ChartExtremes::Impedance, t.Value(ResultTables::Xa, k));
        return;
    }
    // The other three charts need the full solution, of which only the quantity of the window is
    // kept.
    const Solution s = EvaluateAt(evaluation, fields, f).solution;
    switch (window) {
    case 4:
        t.Set(ResultTables::Spl, k, s.SPL);
        data.extremes.Update(ChartExtremes::Spl, t.Value(ResultTables::Spl, k));
        break;
    case 5:
        t.Set(ResultTables::Ze, k, s.Ze);
        data.extremes.Update(ChartExtremes::Ze, t.Value(ResultTables::Ze, k));
        break;
    default:
        t.Set(ResultTables::Xd, k, s.Xd);
        data.extremes.Update(ChartExtremes::Xd, t.Value(ResultTables::Xd, k));
        break;
    }
}

}  // namespace

PrintData ComputePrintData(int window, const CalculationState &state, const FieldSet &fields, double Wp, double PX,
                           const Progress &progress, int threads)
{
    if (window < 3 || window > 6) {
        throw std::invalid_argument("only the charts 3 to 6 have print data");
    }
    // Written as negations so that NaN is refused along with zero and negative sizes.
    if (!(Wp > 0) || !(PX > 0)) {
        throw std::invalid_argument("the printed plot needs a width and a pixel size");
    }
    // The same count as the curve drawing takes across Wp, so every entry is drawn.
    const int count = static_cast<int>(std::floor(Wp / PX + 1e-9)) + 1;
    // With Wp = 9000 and PX = 15 there are 600 steps and 601 entries, both edges included. The
    // 1e-9 keeps a quotient that rounding left just under a whole number from losing the last
    // column.
    PrintData data{ResultTables(count), ChartExtremes{}};
    // The run's state stays as the calculation left it for the sample and the next print; the
    // scalar path, where the engine hands a point back, works on a copy.
    std::optional<CalculationState> evaluation;
    // The axis spans 10 Hz to 20 kHz, a ratio of 2000, which is log10(2000) = 3.301 decades.
    const double decades = 3 + std::log10(2.0);
    std::vector<double> frequencies(static_cast<std::size_t>(count));
    for (int k = 1; k <= count; ++k) {
        // In the same example entry 1 is 10 Hz, entry 301 in the middle is about 447 Hz and entry
        // 601 is 20000 Hz.
        frequencies[static_cast<std::size_t>(k - 1)] = 10 * std::pow(10.0, (k - 1) * PX * decades / Wp);
    }
    const int column = window == 3 ? ResultTables::Ra : window == 4 ? ResultTables::Spl
                                                     : window == 5 ? ResultTables::Ze
                                                                   : ResultTables::Xd;
    // The cast needs ChartExtremes::Chart to run in window order from 0: Impedance, Spl, Ze, Xd.
    // PrintPoint names the same members, so both paths update the same extremes.
    const auto chart = static_cast<ChartExtremes::Chart>(window - 3);
    const auto report = [&](int k) {
        if (progress) {
            progress((k - 1) * PX * 100 / Wp);
        }
    };
    ResultTables &t = data.tables;
    EngineOptions options;
    options.threads = threads;
    options.throatOnly = window == 3;  // the impedance chart needs only the throat impedance
    const SweepEngine engine(state, fields, options);
    engine.Run(
        frequencies,
        [&](int index, EnginePoint &point) {
            const int k = index + 1;
            report(k);
            // The texts are moved out of the point, so they can't be read from it again; the
            // extremes come from its separate held values.
            t.SetText(ResultTables::Frequency, k, std::move(point.text[ResultTables::Frequency]));
            t.SetText(static_cast<ResultTables::Column>(column), k, std::move(point.text[static_cast<std::size_t>(column)]));
            data.extremes.Update(chart, point.held[static_cast<std::size_t>(column)]);
            if (window == 3) {
                t.SetText(ResultTables::Xa, k, std::move(point.text[ResultTables::Xa]));
                data.extremes.Update(chart, point.held[ResultTables::Xa]);
            }
        },
        [&](int index) {
            const int k = index + 1;
            report(k);
            // The copy is made at the first point handed back and then reused, so a sweep without
            // such points never pays for it.
            if (!evaluation) {
                evaluation.emplace(state);
            }
            PrintPoint(window, *evaluation, fields, frequencies[static_cast<std::size_t>(index)], k, data);
        });
    return data;
}

PrintedPage DrawPrintPage(Canvas &printer, const PrintSource &source, double PX, const Progress &progress)
{
    CheckPrintWindow(source.window);
    const int window = source.window;
    // Wp and Hp; the top is known only after the parameter list.
    const PlotArea plot = ChartFrame::Printed(printer, source.geometry.aspect, 0, PX).area;

    PrintedPage page;
    std::optional<PrintData> data;
    ChartExtremes scaleExtremes;
    // The schematic has no data, so `data` stays empty for window 2 and only the chart branch of
    // the callback may read it.
    if (window >= 3) {
        data = ComputePrintData(window, source.state, source.fields, plot.W, PX, progress);
        scaleExtremes = data->extremes;
        // The SPL chart keeps the 50 dB window of the screen, from the calculation's maximum.
        scaleExtremes.maximum[ChartExtremes::Spl] = source.extremes.maximum[ChartExtremes::Spl];
        // The scale is needed before any drawing because its factor goes into the heading.
        // DrawChart later gets the same extremes.
        page.axis = ChartScale(window, scaleExtremes);
    }
    page.heading = PrintHeading(window, page.axis.factor, source.state.options, source.fields);
    // The text goes on below the chart's height, for the schematic diagram too.
    page.drawingTop = DrawPrintFrame(printer, page.heading, source.fields, [&](double top) {
        if (window == 2) {
            DrawSchematic(printer, source.fields,
                          SchematicFrame::Printed(printer, source.schematicAspect, top, PX, source.geometry.TPPY));
        } else {
            ChartSource chart{data->tables, scaleExtremes, source.state.options, source.fields};
            chart.overlays = source.overlays;
            page.axis = DrawChart(printer, window, chart, ChartFrame::Printed(printer, source.geometry.aspect, top, PX));
        }
        return plot.H;
    });
    return page;
}

double DrawPrintFrame(Canvas &printer, const std::string &heading, const FieldSet &fields,
                      const std::function<double(double top)> &draw)
{
    const Font font = PrintFont();
    const double cw = printer.TextWidth("0", font);
    const double ch = printer.TextHeight(font);
    // The block is centred by its full 80 characters: at 120 twips each it is 9600 wide, which
    // leaves a margin of 1320 on a page 12240 wide.
    const double M = (printer.Width() - kPrintLineWidth * cw) / 2;
    PrintCursor cursor(printer, M, cw, ch);
    cursor.Empty(6);
    cursor.Print(Rule());
    cursor.Print(Centred(heading));
    cursor.Print(Rule());
    cursor.Empty();
    for (const PrintLine &line : ParameterList(fields)) {
        cursor.Print(line);
    }
    // The parameter list ends in two empty lines, so moving up by 0.62 of a line stays clear of
    // its last rule. With 10 lines above the list and 18 in it, the top lies at 28 - 0.62 = 27.38
    // character heights.
    const double top = cursor.Y() - 0.62 * ch;
    const double height = draw(top);
    // The callback draws at positions of its own and leaves the cursor where it was, so the cursor
    // is set from the returned height. The next rule then comes 2.5 character heights below the
    // drawing.
    cursor.MoveTo(top + height + ch / 2);
    cursor.Empty(2);
    cursor.Print(Rule());
    // Capitals come first, but they don't change the length, so the centring is the same either
    // way.
    cursor.Print(Centred(UpperCase(fields.Text(kCommentField))));
    cursor.Print(Rule());
    return top;
}

namespace printtext {

MessageRequest NoPrinterQuestion()
{
    return {"No printer is set up on this computer.  Do you want to save the printout as a PDF file instead?",
            "Print", Icon::Question, Buttons::YesNo, Answer::Yes};
}

std::string PdfFault(const std::string &path, const std::string &reason)
{
    return "The PDF file " + path + " cannot be written: " + reason + ".";
}

}  // namespace printtext

}  // namespace flarecal
