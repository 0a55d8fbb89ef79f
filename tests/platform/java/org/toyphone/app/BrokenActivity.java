package org.toyphone.app;

// A host class whose loading fails: every lookup in it must come back empty.
public class BrokenActivity {
    static {
        if (Boolean.TRUE) throw new IllegalStateException("broken static initializer");
    }

    public static void FinishApp() {}
}
