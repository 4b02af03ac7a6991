/** The class names given, without the false and empty ones, separated by spaces. */
export const cx = (...names: (string | false | null | undefined)[]) => names.filter(Boolean).join(" ");
