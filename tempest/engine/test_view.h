#pragma once

#include <string>

#include "engine/controls.h"

namespace tempest {

class Surface;

// The page panels of the main window.
enum class Page { sysi, reg, about, sync, cpumain, cpupb, systak, matix, prime, fite, tripas, syspb };

// What the suites reach of the main window. Controls carry the window's names.
class TestView {
public:
    virtual ~TestView() = default;

    virtual Label& Label3() = 0;   // status text
    virtual Label& Label9() = 0;   // personal Systemtest record
    virtual Label& Label13() = 0;  // CPU-Test record
    virtual Label& Label21() = 0;  // result of the last run
    // Labels of the Systemtest pages: 30, 31, 33 (TriPAS), 38 (fiTE), 43 (PrimeE), 45 (drawing page).
    virtual Label& PageLabel(int number) = 0;
    // ListBox1 to ListBox15 (MatiX), ListBox16 and ListBox17 (PrimeE).
    virtual ListBox& TestListBox(int number) = 0;
    virtual LedMeter& LEDMeter2() = 0;
    virtual LedMeter& LEDMeter3() = 0;
    virtual LedMeter& LEDMeter4() = 0;
    virtual Gauge& Gauge1() = 0;
    virtual Timer& Timer2() = 0;  // TriPAS animation, 100 ms
    virtual Timer& Timer3() = 0;  // MatiX animation, 100 ms
    virtual ProgressBar& ProgressBar1() = 0;  // the step bar
    virtual ProgressBar& ProgressBar2() = 0;  // the overall bar
    virtual ResultsTable& StringGrid1() = 0;
    virtual Surface& PaintBox1() = 0;
    virtual Surface& PaintBox2() = 0;
    // Repaints a surface: it is cleared to its page's background.
    virtual void Repaint(Surface& surface) = 0;

    virtual void ShowPage(Page page) = 0;
    virtual void EnterBusyState() = 0;
    virtual void LeaveBusyState() = 0;
    // The question before a run; true only for the answer Yes.
    virtual bool AskYesNo(const std::string& caption, const std::string& text) = 0;
    // The user's decimal separator for step times.
    virtual char DecimalSeparator() const = 0;
};

}  // namespace tempest
