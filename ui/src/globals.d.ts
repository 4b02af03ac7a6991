declare const __DDRAGON_BASE__: string;
