package org.toyphone.app;

// Stands in for the host activity: its static methods record each call.
public class ToyphoneActivity {
    private static final StringBuilder log = new StringBuilder();
    private static boolean failNext;

    static void record(String name) {
        log.append(name).append(';');
        if (failNext) {
            failNext = false;
            throw new IllegalStateException("host failed in " + name);
        }
    }

    public static String calls() { return log.toString(); }
    public static void reset() { log.setLength(0); failNext = false; Connectivity.connected = true; }
    public static void failNextCall() { failNext = true; }

    public static void FinishApp() { record("FinishApp"); }
    public static void SaveImageToAlbum() { record("SaveImageToAlbum"); }
    public static void ShowShareDailog() {
        record("ShowShareDailog");
        touch(System.getProperty("toyphone.touchesOnShare", ""));
    }
    public static void moreApps() { record("moreApps"); }
    public static void showBanner() { record("showBanner"); }
    public static void hideBanner() { record("hideBanner"); }

    public static native void BannerAdLoaded(String unit);
    // The game's entry in the native library: runs it with these options.
    public static native int nativeRun(String[] args);
    // One pointer of a touch, as the activity's touch listener hands it on.
    public static native boolean nativeTouch(int action, int pointer, float x, float y);

    // Touches "action:pointer:x:y,..." handed to the game, as a person's fingers would.
    static void touch(String touches) {
        for (String one : touches.split(",")) {
            if (one.isEmpty()) continue;
            String[] f = one.split(":");
            if (!nativeTouch(Integer.parseInt(f[0]), Integer.parseInt(f[1]), Float.parseFloat(f[2]),
                             Float.parseFloat(f[3]))) {
                throw new IllegalStateException("the game did not take the touch " + one);
            }
        }
    }
    public static void fireBannerAdLoaded() { BannerAdLoaded("banner-1"); }

    // The phone's language, as an activity reads it from its locale; tests set another.
    static String language = java.util.Locale.getDefault().toLanguageTag();
    public static void setLanguage(String tag) { language = tag; }
    public static String language() {
        if (failNext) {
            failNext = false;
            throw new IllegalStateException("host failed in language");
        }
        return language;
    }
}
