#pragma once

// The keyboard focus of one terminal view, held by its controller so that screens can give the
// view the focus without knowing the widget. The view that shows the controller attaches itself
// and detaches before it goes.
class FocusNode {
public:
    // What takes the focus: the view.
    class Target {
    public:
        virtual void takeFocus() = 0;

    protected:
        ~Target() = default;
    };

    void attach(Target* target) { m_target = target; }
    void detach(Target* target);
    void requestFocus();

private:
    Target* m_target = nullptr;
};
